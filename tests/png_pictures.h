#pragma once

// PNG files for the tests, made and read with the same stb that Texmonger uses for them.

#include <stb_image.h>

#include <cstdint>
#include <string>

#include "formats/png_file.h"

namespace test_png {

inline std::string png_of(const RgbaImage& picture) {
    const PngBytes bytes = png_bytes(RgbaImage(picture));
    const auto* first = reinterpret_cast<const char*>(bytes.memory.data());
    const auto* rest = reinterpret_cast<const char*>(bytes.rest.data());
    return std::string(first, bytes.in_place) + std::string(rest, bytes.rest.size());
}

// The picture a PNG file holds, as RGBA; empty when it holds none.
inline RgbaImage picture_of(const std::string& png) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* texels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                              static_cast<int>(png.size()), &width, &height, &channels, 4);
    RgbaImage picture;
    if (texels == nullptr) return picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    picture.texels.assign(texels, texels + 4 * width * height);
    stbi_image_free(texels);
    return picture;
}

inline unsigned char* texel(RgbaImage& picture, std::uint32_t x, std::uint32_t y) {
    return &picture.texels[4 * (std::size_t{y} * picture.width + x)];
}

// Paints the rectangle x0 <= x < x1, y0 <= y < y1 in one colour.
inline void paint(RgbaImage& picture, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                  std::uint32_t y1, std::uint32_t rgba) {
    for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
            unsigned char* t = texel(picture, x, y);
            for (int c = 0; c < 4; ++c) t[c] = static_cast<unsigned char>(rgba >> (24 - 8 * c));
        }
    }
}

}  // namespace test_png
