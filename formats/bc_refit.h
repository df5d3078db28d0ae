#pragma once

#include <cstdint>
#include <limits>

#include "formats/rgba_image.h"

// The colour half of a block as the encoder works on it.
struct ColourBlock {
    std::uint32_t first = 0;  // 5:6:5
    std::uint32_t second = 0;
    std::uint32_t indices = 0;  // 2 bits a texel, texel 0 lowest
    int error = 0;              // the squared RGB error over the texels not skipped
};

// Endpoints made for a block's indices, then every texel at its nearest colour, for as long as
// that lowers the error. For each channel the pair of endpoints is the best of those next to
// the least-squares pair, judged by the colours that the decoder itself gives (fractions
// dropped), so the rounding to 5:6:5 loses as little as it can. `colours` is 4 (the block
// keeps its first endpoint above its second) or 3 (DXT1's mode of three colours, the first
// not above the second, and index 3 for the texels whose bit is set in `skipped`).
// Returns the better of the start and what it made.
[[nodiscard]] ColourBlock refit(const Tile& texels, const ColourBlock& start, int colours,
                                unsigned skipped);

// Every texel at its nearest of the endpoints' colours, and the error. The count stops once
// the error reaches `limit`, as the fit is then of no use.
[[nodiscard]] ColourBlock nearest_fit(const Tile& texels, std::uint32_t first, std::uint32_t second,
                                      int colours, unsigned skipped,
                                      int limit = std::numeric_limits<int>::max());
