#pragma once

#include <cstdint>

#include "formats/rgba_image.h"

// A search over the ways of splitting a tile's texels, in their order along the tile's main
// axis, into the four colours of a block (an endpoint, two thirds of it, one third, the
// other endpoint). Each split is scored by the squared error that its least-squares
// endpoints leave, before they are rounded to 5:6:5. Integer arithmetic only.
//
// Only splits within `reach` texels (at each of the split's three places) of the split that
// `indices` make are tried. Returns the best split as a block's indices, the first endpoint
// at index 0 and the second at index 1, or `indices` when no split has two endpoints.
[[nodiscard]] std::uint32_t best_split(const Tile& texels, std::uint32_t indices, int reach);
