#pragma once

#include <array>
#include <cstdint>

#include "formats/rgba_image.h"

// The colour half of a block as the encoder works on it.
struct ColourBlock {
    std::uint32_t first = 0;  // 5:6:5
    std::uint32_t second = 0;
    std::uint32_t indices = 0;  // 2 bits a texel, texel 0 lowest
    int error = 0;              // the squared RGB error over the texels not skipped
};

// How many texels each index of a block holds, and their sums in each channel.
struct Clusters {
    std::array<int, 4> count{};
    std::array<std::array<int, 3>, 4> sum{};
};

// Endpoints made for the clusters (as refit makes them), then every texel at its nearest
// colour. In four colours the first endpoint ends above the second.
[[nodiscard]] ColourBlock fit_clusters(const Tile& texels, const Clusters& clusters, int colours,
                                       unsigned skipped);

// Endpoints made for a block's indices, then every texel at its nearest colour, for as long as
// that lowers the error. For each channel the pair of endpoints is the best of those next to
// the least-squares pair, judged by the colours that the decoder itself gives (fractions
// dropped), so the rounding to 5:6:5 loses as little as it can. `colours` is 4 (the block
// keeps its first endpoint above its second) or 3 (DXT1's mode of three colours, the first
// not above the second, and index 3 for the texels whose bit is set in `skipped`).
// Returns the better of the start and what it made.
[[nodiscard]] ColourBlock refit(const Tile& texels, const ColourBlock& start, int colours,
                                unsigned skipped);

// Every texel at its nearest of the endpoints' colours (the lowest index among equals), and
// the error.
[[nodiscard]] ColourBlock nearest_fit(const Tile& texels, std::uint32_t first, std::uint32_t second,
                                      int colours, unsigned skipped);
