#include "formats/bc_cluster.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

using Vector = std::array<std::int64_t, 3>;

std::int64_t dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The main axis of the texels: a few rounds of multiplying by their covariance, kept to about
// 2^12 so that nothing overflows.
Vector main_axis(const std::array<Vector, 16>& points) {
    Vector sum{};
    for (const Vector& p : points) {
        for (std::size_t c = 0; c < 3; ++c) sum[c] += p[c];
    }
    std::array<Vector, 3> covariance{};
    for (const Vector& p : points) {
        Vector d{};
        for (std::size_t c = 0; c < 3; ++c) d[c] = p[c] * 16 - sum[c];
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) covariance[r][c] += d[r] * d[c];
        }
    }
    // Start from the row of the widest channel, then let the covariance turn it.
    std::size_t widest = 0;
    for (std::size_t c = 1; c < 3; ++c) {
        if (covariance[c][c] > covariance[widest][widest]) widest = c;
    }
    Vector axis = covariance[widest];
    for (int round = 0;; ++round) {
        std::int64_t largest = 0;
        for (const std::int64_t v : axis) largest = std::max(largest, std::abs(v));
        if (largest == 0) return {1, 1, 1};
        for (std::int64_t& v : axis) v = v * 4096 / largest;
        if (round == 7) return axis;
        Vector turned{};
        for (std::size_t r = 0; r < 3; ++r) turned[r] = dot(covariance[r], axis);
        axis = turned;
    }
}

// A split's four colours as block indices: endpoint a, two thirds, one third, endpoint b.
constexpr std::array<std::uint32_t, 4> kIndexOfCluster{0, 2, 3, 1};

// Where `indices` split the texels in `order`: the first texel of the second, third and
// fourth colour. The block's first endpoint may lie at either end of the axis.
std::array<std::int64_t, 3> split_of(const std::array<std::pair<std::int64_t, int>, 16>& order,
                                     std::uint32_t indices) {
    constexpr std::array<std::int64_t, 4> kClusterOfIndex{0, 3, 1, 2};
    std::array<std::int64_t, 4> sizes{};
    std::int64_t rank_sum = 0;
    std::int64_t along_sum = 0;
    std::int64_t both = 0;
    for (const auto& [along, texel] : order) {
        const std::int64_t rank = kClusterOfIndex[indices >> (2 * texel) & 3];
        ++sizes[static_cast<std::size_t>(rank)];
        rank_sum += rank;
        along_sum += along;
        both += rank * along;
    }
    if (both * 16 < rank_sum * along_sum) std::reverse(sizes.begin(), sizes.end());
    return {sizes[0], sizes[0] + sizes[1], sizes[0] + sizes[1] + sizes[2]};
}

std::array<Vector, 16> points_of(const Tile& texels) {
    std::array<Vector, 16> points{};
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t c = 0; c < 3; ++c) points[i][c] = texels[4 * i + c];
    }
    return points;
}

}  // namespace

std::uint32_t best_split(const Tile& texels, std::uint32_t indices, int reach) {
    const std::array<Vector, 16> points = points_of(texels);
    const Vector axis = main_axis(points);
    std::array<std::pair<std::int64_t, int>, 16> order{};
    for (std::size_t i = 0; i < 16; ++i) order[i] = {dot(points[i], axis), static_cast<int>(i)};
    std::sort(order.begin(), order.end());
    // prefix[n]: the sum of the first n texels along the axis.
    std::array<Vector, 17> prefix{};
    for (std::size_t n = 0; n < 16; ++n) {
        const Vector& p = points[static_cast<std::size_t>(order[n].second)];
        for (std::size_t c = 0; c < 3; ++c) prefix[n + 1][c] = prefix[n][c] + p[c];
    }
    const Vector& total = prefix[16];
    const std::int64_t total_total = dot(total, total);
    const std::array<std::int64_t, 3> centre = split_of(order, indices);
    // A texel's colour is (w × a + (3 - w) × b) / 3, w falling from 3 to 0 along the axis.
    // For the split at i ≤ j ≤ k, the sum of w × texel is prefix[i] + prefix[j] + prefix[k],
    // and those of w², w × (3 - w) and (3 - w)² follow from the counts. The least-squares
    // endpoints then remove q / det of the squared error.
    std::int64_t best_q = -1;
    std::int64_t best_det = 1;
    std::array<std::int64_t, 3> best_split_at{};
    const auto from = [&](std::size_t b, std::int64_t low) {
        return std::max(low, centre[b] - reach);
    };
    const auto to = [&](std::size_t b) { return std::min<std::int64_t>(16, centre[b] + reach); };
    for (std::int64_t i = from(0, 0); i <= to(0); ++i) {
        for (std::int64_t j = from(1, i); j <= to(1); ++j) {
            for (std::int64_t k = from(2, j); k <= to(2); ++k) {
                const std::int64_t aa = 5 * i + 3 * j + k;
                const std::int64_t bb = 144 - i - 3 * j - 5 * k;
                const std::int64_t ab = 2 * (k - i);
                const std::int64_t det = aa * bb - ab * ab;
                if (det <= 0) continue;
                Vector ax{};
                for (std::size_t c = 0; c < 3; ++c) {
                    ax[c] = prefix[static_cast<std::size_t>(i)][c] +
                            prefix[static_cast<std::size_t>(j)][c] +
                            prefix[static_cast<std::size_t>(k)][c];
                }
                // With b's sums the total's less a's, the score needs only these two.
                const std::int64_t q =
                    9 * (16 * dot(ax, ax) + aa * total_total) - 6 * (aa + ab) * dot(total, ax);
                if (q * best_det > best_q * det) {
                    best_q = q;
                    best_det = det;
                    best_split_at = {i, j, k};
                }
            }
        }
    }
    if (best_q < 0) return indices;
    std::uint32_t split = 0;
    for (std::int64_t n = 0; n < 16; ++n) {
        const std::size_t cluster = n < best_split_at[0]   ? 0
                                    : n < best_split_at[1] ? 1
                                    : n < best_split_at[2] ? 2
                                                           : 3;
        split |= kIndexOfCluster[cluster] << (2 * order[static_cast<std::size_t>(n)].second);
    }
    return split;
}
