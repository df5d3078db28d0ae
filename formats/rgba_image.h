#pragma once

#include <cstdint>
#include <vector>

// A picture as PNG files hold it: 8-bit red, green, blue and alpha per texel, rows top to
// bottom.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> texels;  // 4 × width × height bytes
};

// One 4 × 4 tile's texels, row by row, 4 bytes each.
using Tile = unsigned char[64];
