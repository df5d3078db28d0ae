#include "formats/bc_cluster_fit.h"

#include <array>
#include <cstdint>

#include "formats/bc_arithmetic.h"

namespace {

using Sums = std::array<int, 3>;

// The texels in their order along the axis (ties in texel order), and the sums of the first
// n of them.
struct Order {
    std::array<int, 16> texel{};
    std::array<Sums, 17> prefix{};
    std::array<std::int64_t, 17> prefix_total{};  // prefix[n] . prefix[16]
};

Order order_along(const Tile& texels, const std::array<int, 3>& axis) {
    // Each texel's place in the order is the count of those before it: no branches to
    // mispredict, unlike a sort. The texel's number, below the key, parts equal keys.
    std::array<int, 16> key{};
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned char* p = &texels[4 * i];
        key[i] = 16 * (p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]) + static_cast<int>(i);
    }
    Order order;
    for (std::size_t i = 0; i < 16; ++i) {
        int rank = 0;
        for (std::size_t j = 0; j < 16; ++j) rank += key[j] < key[i] ? 1 : 0;
        order.texel[static_cast<std::size_t>(rank)] = static_cast<int>(i);
    }
    for (std::size_t n = 0; n < 16; ++n) {
        const unsigned char* p = &texels[4 * static_cast<std::size_t>(order.texel[n])];
        for (std::size_t c = 0; c < 3; ++c) order.prefix[n + 1][c] = order.prefix[n][c] + p[c];
    }
    const Sums& total = order.prefix[16];
    for (std::size_t n = 0; n <= 16; ++n) {
        const Sums& q = order.prefix[n];
        order.prefix_total[n] = std::int64_t{q[0]} * total[0] + std::int64_t{q[1]} * total[1] +
                                std::int64_t{q[2]} * total[2];
    }
    return order;
}

// A split at places i <= j <= k of the order: the texels before i take the second endpoint,
// from i a third of the way to the first, from j two thirds, from k the first. Its score is
// the squared error that least-squares endpoints remove, as removed / det.
using Places = std::array<int, 3>;

struct Score {
    std::int64_t removed = -1;
    std::int64_t det = 1;
};

bool better(const Score& a, const Score& b) { return a.removed * b.det > b.removed * a.det; }

// With w the first endpoint's weight (0 to 3 along the order), X the sum of w × texel, T the
// texels' sum, and aa, ab, bb the sums of w², w (3 - w) and (3 - w)² (aa + 2 ab + bb being
// 144), least squares removes (144 |X|² - 6 (aa + ab) X.T + 9 aa |T|²) / det, det = aa bb - ab².
// A split of one colour alone has no line to fit (det 0): it scores below every other.
Score scored(const Order& order, const Places& at) {
    const auto i = static_cast<std::size_t>(at[0]);
    const auto j = static_cast<std::size_t>(at[1]);
    const auto k = static_cast<std::size_t>(at[2]);
    const std::int64_t aa = 144 - 5 * at[2] - 3 * at[1] - at[0];
    const std::int64_t bb = 5 * at[0] + 3 * at[1] + at[2];
    const std::int64_t ab = std::int64_t{2} * (at[2] - at[0]);
    const std::int64_t det = aa * bb - ab * ab;
    const Sums& total = order.prefix[16];
    std::int64_t xx = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const std::int64_t x =
            3 * total[c] - order.prefix[i][c] - order.prefix[j][c] - order.prefix[k][c];
        xx += x * x;
    }
    const std::int64_t tt = order.prefix_total[16];
    const std::int64_t xt =
        3 * tt - order.prefix_total[i] - order.prefix_total[j] - order.prefix_total[k];
    const std::int64_t removed = 144 * xx - 6 * (aa + ab) * xt + 9 * aa * tt;
    return det > 0 ? Score{removed, det} : Score{};
}

// The clusters of a split, as block indices hold them.
Clusters clusters_of(const Order& order, const Places& at) {
    constexpr std::array<std::size_t, 4> kIndex{1, 3, 2, 0};
    const std::array<int, 5> bounds{0, at[0], at[1], at[2], 16};
    Clusters clusters;
    for (std::size_t n = 0; n < 4; ++n) {
        const auto from = static_cast<std::size_t>(bounds[n]);
        const auto to = static_cast<std::size_t>(bounds[n + 1]);
        clusters.count[kIndex[n]] = bounds[n + 1] - bounds[n];
        for (std::size_t c = 0; c < 3; ++c) {
            clusters.sum[kIndex[n]][c] = order.prefix[to][c] - order.prefix[from][c];
        }
    }
    return clusters;
}

// The split that the climb from `from` ends at: each round moves to the best of the splits
// one place and one or two texels away, while that scores higher. The score rises strictly,
// so the climb ends.
Places climb(const Order& order, const Places& from) {
    constexpr std::array<Places, 12> kMoves{{{-2, 0, 0},
                                             {-1, 0, 0},
                                             {1, 0, 0},
                                             {2, 0, 0},
                                             {0, -2, 0},
                                             {0, -1, 0},
                                             {0, 1, 0},
                                             {0, 2, 0},
                                             {0, 0, -2},
                                             {0, 0, -1},
                                             {0, 0, 1},
                                             {0, 0, 2}}};
    Places here = from;
    Score here_score = scored(order, here);
    for (;;) {
        std::size_t best_move = kMoves.size();
        Score best = here_score;
        for (std::size_t m = 0; m < kMoves.size(); ++m) {
            const Places at{here[0] + kMoves[m][0], here[1] + kMoves[m][1], here[2] + kMoves[m][2]};
            if (at[0] < 0 || at[0] > at[1] || at[1] > at[2] || at[2] > 16) continue;
            const Score s = scored(order, at);
            const bool higher = better(s, best);
            best = higher ? s : best;
            best_move = higher ? m : best_move;
        }
        if (best_move == kMoves.size()) return here;
        for (std::size_t p = 0; p < 3; ++p) here[p] += kMoves[best_move][p];
        here_score = best;
    }
}

// The same groups of texels (the runs of the order that share a weight) at each other rising
// choice of weights, for a split of two or three groups; none for four. Two groups fit a
// line equally well at any two weights, and three nearly so, but the weights that put a
// group between the endpoints round to 5:6:5 on a finer grid: a dark texel or two beside a
// run of greys take the greys best at two thirds of an endpoint, not at the endpoint.
struct Reweighted {
    std::array<Places, 6> splits{};
    std::size_t count = 0;
};

Reweighted reweighted(const Places& split) {
    const std::array<int, 5> bounds{0, split[0], split[1], split[2], 16};
    std::array<int, 4> ends{};  // where each group ends
    std::size_t groups = 0;
    for (std::size_t w = 0; w < 4; ++w) {
        if (bounds[w + 1] > bounds[w]) ends[groups++] = bounds[w + 1];
    }
    Reweighted made;
    if (groups != 2 && groups != 3) return made;
    for (unsigned used = 0; used < 16; ++used) {  // a bit for each weight a group takes
        std::size_t bits = 0;
        for (unsigned w = 0; w < 4; ++w) bits += used >> w & 1U;
        if (bits != groups) continue;
        Places at{};
        std::size_t group = 0;
        int end = 0;
        for (std::size_t w = 0; w < 3; ++w) {
            if ((used >> w & 1U) != 0) end = ends[group++];
            at[w] = end;  // where the texels of weight w + 1 start
        }
        if (at != split) made.splits[made.count++] = at;
    }
    return made;
}

}  // namespace

ColourBlock cluster_fit(const Tile& texels, const ColourBlock& start) {
    const bc::Colour first = bc::from_565(start.first);
    const bc::Colour second = bc::from_565(start.second);
    const std::array<int, 3> axis{first[0] - second[0], first[1] - second[1], first[2] - second[2]};
    if (axis == std::array<int, 3>{}) return start;
    const Order order = order_along(texels, axis);
    // The split that start makes: how many texels each of its colours holds, in the order.
    std::array<int, 4> count{};
    for (std::size_t i = 0; i < 16; ++i) ++count[start.indices >> (2 * i) & 3];
    const Places own{count[1], count[1] + count[3], count[1] + count[3] + count[2]};
    const Places found = climb(order, own);
    ColourBlock best = start;
    const auto try_split = [&](const Places& at) {
        if (at == own) return;  // refitted already
        const ColourBlock made = fit_clusters(texels, clusters_of(order, at), 4, 0);
        if (made.error < best.error) best = refit(texels, made, 4, 0);
    };
    try_split(found);
    const Reweighted others = reweighted(found);
    for (std::size_t n = 0; n < others.count; ++n) try_split(others.splits[n]);
    return best;
}
