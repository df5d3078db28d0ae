#include "formats/bc_colour.h"

#include <stb_dxt.h>

#include <algorithm>
#include <cstdint>

#include "formats/bc_cluster_fit.h"
#include "formats/little_endian.h"

namespace {

// The squared RGB error of a tile (over its 16 texels and three channels) above which the
// four-colour cluster fit runs, about 2 levels a channel and texel; for an opaque DXT1 tile
// the three-colour mode is fitted as well above kThreeColourTile. On neverball's textures
// the pair raises DXT1's median PSNR from 42.16 to 42.18 dB and the cut-out pictures' from
// 50.99 to 51.84, for about a tenth of the encode's time; from 200 on both, the cut-out
// median would be about 51.5 for half that time.
constexpr int kClusterTile = 150;
constexpr int kThreeColourTile = 200;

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
    if (best.error > kClusterTile) {
        best = cluster_fit(texels, best, 4, 0, three_allowed && best.error > kThreeColourTile);
    }
    if (three_allowed && best.error > 0 && best.first > best.second) {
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
    const ColourBlock best =
        refit(texels, nearest_fit(texels, low, high, 3, transparent), 3, transparent);
    // Cut-out tiles are few, so every one not exact yet gets the cluster fit: from an error of
    // 200 on, the cut-out median would be 0.08 dB lower, and a tile of an endpoint and the
    // midpoint, as such a block decodes, would not come back to its block.
    return best.error > 0 ? cluster_fit(texels, best, 3, transparent) : best;
}
