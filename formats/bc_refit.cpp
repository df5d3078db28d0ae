#include "formats/bc_refit.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "formats/bc_arithmetic.h"

namespace {

// How far each endpoint value may move from the least-squares one, and how many times the
// indices and endpoints are made again: farther or more gained nothing on real textures.
constexpr int kReach = 1;
constexpr int kRounds = 3;

constexpr std::array<int, 3> kBits{5, 6, 5};
constexpr std::array<int, 3> kShift{11, 5, 0};

using bc::channel_palette;
using bc::expanded;

int channel_of(std::uint32_t colour, std::size_t c) {
    return static_cast<int>(colour >> kShift[c]) & ((1 << kBits[c]) - 1);
}

// How many texels each index holds, and their sum in each channel.
struct Clusters {
    std::array<int, 4> count{};
    std::array<std::array<int, 3>, 4> sum{};
};

Clusters clusters_of(const Tile& texels, std::uint32_t indices, unsigned skipped) {
    Clusters clusters;
    for (std::size_t i = 0; i < 16; ++i) {
        if ((skipped >> i & 1U) != 0) continue;
        const std::size_t k = indices >> (2 * i) & 3;
        ++clusters.count[k];
        for (std::size_t c = 0; c < 3; ++c) clusters.sum[k][c] += texels[4 * i + c];
    }
    return clusters;
}

// Each index's weight on the first endpoint, out of colours - 1.
std::array<std::int64_t, 4> weights_of(int colours) {
    if (colours == 4) return {3, 0, 2, 1};
    return {2, 0, 1, 0};
}

// The nearest value of `bits` bits to n / d, clamped to the channel's range.
int level_near(std::int64_t n, std::int64_t d, int bits) {
    const std::int64_t top = (std::int64_t{1} << bits) - 1;
    if (n <= 0) return 0;
    if (n >= 255 * d) return static_cast<int>(top);
    return static_cast<int>((2 * n * top + 255 * d) / (std::int64_t{510} * d));
}

// The pair of one channel's endpoint values that gives the indices' texels the lowest squared
// error, among those within one step of (a, b). The error less the texels' own squares is
// the sum over the indices of value × (count × value - 2 × sum); the endpoints' own terms
// are counted once for each of their three values.
std::pair<int, int> best_pair(const Clusters& clusters, std::size_t c, int a, int b, int colours) {
    const int bits = kBits[c];
    const int top = (1 << bits) - 1;
    const auto term = [&clusters, c](std::size_t k, int value) {
        return value * (clusters.count[k] * value - 2 * clusters.sum[k][c]);
    };
    std::array<int, 2 * kReach + 1> va{};
    std::array<int, 2 * kReach + 1> vb{};
    std::array<int, 2 * kReach + 1> ta{};
    std::array<int, 2 * kReach + 1> tb{};
    for (std::size_t n = 0; n < va.size(); ++n) {
        const int step = static_cast<int>(n) - kReach;
        va[n] = expanded(std::min(std::max(a + step, 0), top), bits);
        vb[n] = expanded(std::min(std::max(b + step, 0), top), bits);
        ta[n] = term(0, va[n]);
        tb[n] = term(1, vb[n]);
    }
    int best = std::numeric_limits<int>::max();
    std::pair<int, int> chosen{a, b};
    for (std::size_t i = 0; i < va.size(); ++i) {
        for (std::size_t j = 0; j < vb.size(); ++j) {
            const std::array<int, 4> mixes = channel_palette(va[i], vb[j], colours);
            const int cost = ta[i] + tb[j] + term(2, mixes[2]) + term(3, mixes[3]);
            if (cost < best) {
                best = cost;
                chosen = {std::min(std::max(a + static_cast<int>(i) - kReach, 0), top),
                          std::min(std::max(b + static_cast<int>(j) - kReach, 0), top)};
            }
        }
    }
    return chosen;
}

// Endpoints for the indices: least squares, then each channel's best pair near it.
std::pair<std::uint32_t, std::uint32_t> endpoints_for(const Clusters& clusters,
                                                      const ColourBlock& start, int colours) {
    const std::array<std::int64_t, 4> w = weights_of(colours);
    const std::int64_t total = colours - 1;
    std::int64_t aa = 0;
    std::int64_t ab = 0;
    std::int64_t bb = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (colours == 3 && k == 3) continue;
        aa += clusters.count[k] * w[k] * w[k];
        ab += clusters.count[k] * w[k] * (total - w[k]);
        bb += clusters.count[k] * (total - w[k]) * (total - w[k]);
    }
    const std::int64_t det = aa * bb - ab * ab;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        int a = channel_of(start.first, c);
        int b = channel_of(start.second, c);
        if (det > 0) {
            std::int64_t ax = 0;
            std::int64_t bx = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                if (colours == 3 && k == 3) continue;
                ax += w[k] * clusters.sum[k][c];
                bx += (total - w[k]) * clusters.sum[k][c];
            }
            a = level_near(total * (ax * bb - bx * ab), det, kBits[c]);
            b = level_near(total * (bx * aa - ax * ab), det, kBits[c]);
        }
        const std::pair<int, int> pair = best_pair(clusters, c, a, b, colours);
        first |= static_cast<std::uint32_t>(pair.first) << kShift[c];
        second |= static_cast<std::uint32_t>(pair.second) << kShift[c];
    }
    return {first, second};
}

}  // namespace

ColourBlock nearest_fit(const Tile& texels, std::uint32_t first, std::uint32_t second, int colours,
                        unsigned skipped, int limit) {
    std::array<std::array<int, 3>, 4> palette{};  // by index, then channel
    for (std::size_t c = 0; c < 3; ++c) {
        const std::array<int, 4> channel =
            channel_palette(expanded(channel_of(first, c), kBits[c]),
                            expanded(channel_of(second, c), kBits[c]), colours);
        for (std::size_t k = 0; k < 4; ++k) palette[k][c] = channel[k];
    }
    // Three colours: index 3 is transparent black, out of reach of every texel kept.
    if (colours == 3) palette[3] = {1 << 12, 1 << 12, 1 << 12};
    ColourBlock block{first, second, 0, 0};
    for (std::size_t i = 0; i < 16 && block.error < limit; ++i) {
        const unsigned char* texel = &texels[4 * i];
        std::uint32_t index = 3;
        if ((skipped >> i & 1U) == 0) {
            std::array<int, 4> error{};
            for (std::size_t k = 0; k < 4; ++k) {
                const int dr = palette[k][0] - texel[0];
                const int dg = palette[k][1] - texel[1];
                const int db = palette[k][2] - texel[2];
                error[k] = dr * dr + dg * dg + db * db;
            }
            index = 0;
            for (std::uint32_t k = 1; k < 4; ++k) {
                if (error[k] < error[index]) index = k;
            }
            block.error += error[index];
        }
        block.indices |= index << (2 * i);
    }
    return block;
}

ColourBlock refit(const Tile& texels, const ColourBlock& start, int colours, unsigned skipped) {
    ColourBlock best = start;
    for (int round = 0; round < kRounds && best.error > 0; ++round) {
        const auto [a, b] =
            endpoints_for(clusters_of(texels, best.indices, skipped), best, colours);
        // The order that keeps the block's mode; the mixes are the same either way round.
        const bool swap = colours == 4 ? a < b : a > b;
        if (colours == 4 && a == b) break;  // equal endpoints would leave the mode
        const std::uint32_t first = swap ? b : a;
        const std::uint32_t second = swap ? a : b;
        if (first == best.first && second == best.second) break;  // nothing moved
        const ColourBlock made = nearest_fit(texels, first, second, colours, skipped, best.error);
        if (made.error >= best.error) break;
        best = made;
    }
    return best;
}
