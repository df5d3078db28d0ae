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
std::array<int, 4> weights_of(int colours) {
    if (colours == 4) return {3, 0, 2, 1};
    return {2, 0, 1, 0};
}

// The nearest value of `bits` bits to n / d, clamped to the channel's range. With 16
// texels, |n| stays below 2^23 and d below 2^15, so 32 bits hold every step.
int level_near(int n, int d, int bits) {
    const int top = (1 << bits) - 1;
    if (n <= 0) return 0;
    if (n >= 255 * d) return top;
    return (2 * n * top + 255 * d) / (510 * d);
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
    // The least cost without branches, which the costs' order would mispredict.
    int best = std::numeric_limits<int>::max();
    int best_i = kReach;
    int best_j = kReach;
    for (std::size_t i = 0; i < va.size(); ++i) {
        for (std::size_t j = 0; j < vb.size(); ++j) {
            const std::array<int, 4> mixes = channel_palette(va[i], vb[j], colours);
            const int cost = ta[i] + tb[j] + term(2, mixes[2]) + term(3, mixes[3]);
            const bool lower = cost < best;
            best = lower ? cost : best;
            best_i = lower ? static_cast<int>(i) : best_i;
            best_j = lower ? static_cast<int>(j) : best_j;
        }
    }
    return {std::min(std::max(a + best_i - kReach, 0), top),
            std::min(std::max(b + best_j - kReach, 0), top)};
}

// Endpoints for the indices: least squares, then each channel's best pair near it; `start`'s
// endpoints where least squares has no answer (every texel at one endpoint's weight).
std::pair<std::uint32_t, std::uint32_t> endpoints_for(const Clusters& clusters,
                                                      const ColourBlock& start, int colours) {
    const std::array<int, 4> w = weights_of(colours);
    const int total = colours - 1;
    int aa = 0;
    int ab = 0;
    int bb = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (colours == 3 && k == 3) continue;
        aa += clusters.count[k] * w[k] * w[k];
        ab += clusters.count[k] * w[k] * (total - w[k]);
        bb += clusters.count[k] * (total - w[k]) * (total - w[k]);
    }
    const int det = aa * bb - ab * ab;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        int a = channel_of(start.first, c);
        int b = channel_of(start.second, c);
        if (det > 0) {
            int ax = 0;
            int bx = 0;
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
                        unsigned skipped) {
    std::array<std::array<int, 3>, 4> palette{};  // by index, then channel
    for (std::size_t c = 0; c < 3; ++c) {
        const std::array<int, 4> channel =
            channel_palette(expanded(channel_of(first, c), kBits[c]),
                            expanded(channel_of(second, c), kBits[c]), colours);
        for (std::size_t k = 0; k < 4; ++k) palette[k][c] = channel[k];
    }
    // Three colours: index 3 is transparent black, out of reach of every texel kept.
    if (colours == 3) palette[3] = {1 << 12, 1 << 12, 1 << 12};
    // Channel by channel over all 16 texels, each palette colour in turn, so that the
    // compiler can take several texels at once; the lowest index wins a tie.
    std::array<std::int16_t, 16> red{};
    std::array<std::int16_t, 16> green{};
    std::array<std::int16_t, 16> blue{};
    for (std::size_t i = 0; i < 16; ++i) {
        red[i] = texels[4 * i];
        green[i] = texels[4 * i + 1];
        blue[i] = texels[4 * i + 2];
    }
    std::array<int, 16> least{};
    std::array<std::uint32_t, 16> index{};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto pr = static_cast<std::int16_t>(palette[k][0]);
        const auto pg = static_cast<std::int16_t>(palette[k][1]);
        const auto pb = static_cast<std::int16_t>(palette[k][2]);
        for (std::size_t i = 0; i < 16; ++i) {
            const auto dr = static_cast<std::int16_t>(pr - red[i]);
            const auto dg = static_cast<std::int16_t>(pg - green[i]);
            const auto db = static_cast<std::int16_t>(pb - blue[i]);
            const int error = dr * dr + dg * dg + db * db;
            const bool nearer = k == 0 || error < least[i];
            least[i] = nearer ? error : least[i];
            index[i] = nearer ? static_cast<std::uint32_t>(k) : index[i];
        }
    }
    ColourBlock block{first, second, 0, 0};
    for (std::size_t i = 0; i < 16; ++i) {
        const bool kept = (skipped >> i & 1U) == 0;
        block.error += kept ? least[i] : 0;
        block.indices |= (kept ? index[i] : 3U) << (2 * i);
    }
    return block;
}

ColourBlock fit_clusters(const Tile& texels, const Clusters& clusters, int colours,
                         unsigned skipped) {
    auto [a, b] = endpoints_for(clusters, ColourBlock{}, colours);
    if (colours == 4) {
        if (a < b) std::swap(a, b);
        if (a == b) {  // equal endpoints would leave the mode: part them by one step
            if (a == 0) {
                a = 1;
            } else {
                b = a - 1;
            }
        }
    } else if (a > b) {
        std::swap(a, b);
    }
    return nearest_fit(texels, a, b, colours, skipped);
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
        const ColourBlock made = nearest_fit(texels, first, second, colours, skipped);
        if (made.error >= best.error) break;
        best = made;
    }
    return best;
}
