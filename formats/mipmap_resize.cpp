/*
 * Resizes an RGBA picture to the given size through stb, with Catmull-Rom filtering in linear
 * light.
 */
#include "formats/mipmap_resize.h"

#include <stb_image_resize.h>

#include <new>

RgbaImage resized(const RgbaImage& larger, std::uint32_t width, std::uint32_t height) {
    RgbaImage level;
    level.width = width;
    level.height = height;
    level.texels.resize(std::size_t{4} * width * height);
    // Strides of 0 mean tightly packed rows. Alpha is channel 3 of 4, and with flags 0 it weights
    // the colours.
    if (stbir_resize_uint8_generic(
            larger.texels.data(), static_cast<int>(larger.width), static_cast<int>(larger.height),
            0, level.texels.data(), static_cast<int>(width), static_cast<int>(height), 0, 4, 3, 0,
            STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_SRGB, nullptr) == 0) {
        throw std::bad_alloc();  // it fails only when its work memory cannot be had
    }
    return level;
}
