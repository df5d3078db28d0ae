#pragma once

// Which way a run moves the texture.
enum class RunMode {
    Compile,   // image read, IGB file patched in place
    Decompile  // IGB file and template read, new image written beside its name
};
