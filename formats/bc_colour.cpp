#include "formats/bc_colour.h"

#include <stb_dxt.h>

#include <algorithm>
#include <cstdint>

#include "formats/bc_cluster_fit.h"
#include "formats/little_endian.h"

namespace {

// The squared RGB error of a tile (over its 16 texels and three channels) above which the
// cluster fit runs: about 2 levels a channel and texel, three fifths of the tiles that are
// not flat. On neverball's textures DXT1's median PSNR rises there from 41.74 dB to 42.16,
// the fit taking a fifth of the encode's time; from 150 on it would be 42.18 for 7 % more
// time, from 300 on 42.11 for 15 % less.
constexpr int kClusterTile = 200;

// stb_dxt's endpoints, the first above the second (equal ones parted by one step).
std::pair<std::uint32_t, std::uint32_t> stb_endpoints(const Tile& texels) {
    unsigned char block[8];
    stb_compress_dxt_block(block, texels, 0, STB_DXT_HIGHQUAL);
    std::uint32_t first = le16(block);
    std::uint32_t second = le16(block + 2);
    if (first < second) std::swap(first, second);
    if (first == second) {
        if (first == 0) {
            first = 1;
        } else {
            second = first - 1;
        }
    }
    return {first, second};
}

}  // namespace

ColourBlock encode_colours(const Tile& texels, bool three_allowed) {
    const auto [first, second] = stb_endpoints(texels);
    ColourBlock best = refit(texels, nearest_fit(texels, first, second, 4, 0), 4, 0);
    if (best.error > kClusterTile) best = cluster_fit(texels, best);
    if (three_allowed && best.error > 0) {
        // The same endpoints the other way round: three colours, whose midpoint fits some
        // tiles better than the two thirds; refitted where it is already better.
        const ColourBlock three = nearest_fit(texels, best.second, best.first, 3, 0);
        if (three.error < best.error) best = refit(texels, three, 3, 0);
    }
    return best;
}

ColourBlock encode_cut_out_colours(const Tile& texels, unsigned transparent) {
    // stb_dxt sees the transparent texels as copies of a kept one, so they pull no endpoint.
    Tile kept{};
    std::size_t first_kept = 0;
    while (first_kept < 15 && (transparent >> first_kept & 1U) != 0) ++first_kept;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t from = (transparent >> i & 1U) != 0 ? first_kept : i;
        for (std::size_t c = 0; c < 4; ++c) kept[4 * i + c] = texels[4 * from + c];
    }
    const auto [high, low] = stb_endpoints(kept);
    return refit(texels, nearest_fit(texels, low, high, 3, transparent), 3, transparent);
}
