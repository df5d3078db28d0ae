#pragma once

#include <string>

// Writes a whole small file (a template, Texmonger.cfg) the way images are written: built
// beside its name, put on the disk, and only then moved onto it, so an interrupted or
// failed run leaves the old file as it was. A symbolic link stays a link: the file it
// leads to is replaced. False when the file could not be written, with the system's code
// in `error` where it gave one.
[[nodiscard]] bool write_whole_file(const std::string& name, const std::string& bytes,
                                    int* error = nullptr);
