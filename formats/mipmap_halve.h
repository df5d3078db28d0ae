#pragma once

#include "formats/rgba_image.h"

// A level of half the width and height (both even) made from a larger one: Lanczos-3 in
// linear light, colours weighted by alpha. Integer arithmetic only, so every
// build makes the same texels. Resizing a chain one halving at a time with it keeps each
// level as near to Lanczos-3 from level 0 as resizing from level 0 with Catmull-Rom came.
[[nodiscard]] RgbaImage halved(const RgbaImage& larger);
