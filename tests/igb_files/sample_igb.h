#pragma once

// The IGB files of the tests: one image of every kind the lister tells apart, in layouts
// of every version and byte order the writer knows.

#include <string>
#include <vector>

#include "igb_writer.h"

namespace igb_test {

// Texels that differ from image to image.
std::string texel_bytes(std::size_t count, unsigned seed);

// A DXT texture of pixel format 13 to 16 and its whole chain of further levels down to 1 x 1,
// a side staying at 1 once it gets there; each level is whole 4 x 4 blocks of texels and has
// its own source name: `<stem>.png`, then `<stem>-<k>.png`.
Image dxt_chain(std::uint32_t width, std::uint32_t height, std::uint32_t format, unsigned seed,
                const std::string& stem);

// A DXT1 of 64 x 32 with its whole chain of levels down to 1 x 1, a DXT3, a DXT5 of
// 32 x 32 with its whole chain too, an 8-bit indexed image with a 256-entry palette, a 4-bit
// indexed one, an RGBA 8888 one of a class built on igImage, a tiled one, an image of another
// file, a DXT1 whose block is half its size, and an RGB 888 one of an odd length: its source
// names give two images the same name, and one outside ASCII.
std::vector<Image> sample_images();

struct SampleLayout {
    const char* name;  // a file name for it
    Layout layout;
};
// Versions 4, 6 and 8; little- and big-endian; with and without shared entries; odd offsets.
std::vector<SampleLayout> sample_layouts();

}  // namespace igb_test
