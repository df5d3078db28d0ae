#pragma once

#include <cstdint>

#include "formats/rgba_image.h"

// A smaller level made from a larger one: Catmull-Rom, in the sRGB colour space, with alpha named
// as channel 3 so that colours are weighted by it and alpha itself stays linear. Edges
// clamp. Throws std::bad_alloc when memory runs out.
[[nodiscard]] RgbaImage resized(const RgbaImage& larger, std::uint32_t width, std::uint32_t height);
