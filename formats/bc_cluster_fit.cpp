#include "formats/bc_cluster_fit.h"

#include <array>
#include <cstdint>

#include "formats/bc_arithmetic.h"

namespace {

using Sums = std::array<int, 3>;

// The texels kept in their order along the axis (ties in texel order, the skipped ones after
// them all), and the sums of the first n of them.
struct Order {
    int kept = 16;
    std::array<int, 16> texel{};
    std::array<Sums, 17> prefix{};
    std::array<int, 17> prefix_total{};  // prefix[n] . prefix[kept]
    std::int64_t squares = 0;            // the kept texels' own |texel|^2
};

Order order_along(const Tile& texels, const std::array<int, 3>& axis, unsigned skipped) {
    // Each texel's place in the order is the count of those before it: no branches to
    // mispredict, unlike a sort. The texel's number, below the key, parts equal keys.
    // A key's product stays within 3 x 255 x 255 of zero, so the skipped ones go past it.
    constexpr int kPast = 16 * 3 * 255 * 255 + 16;
    std::array<int, 16> key{};
    Order order;
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned char* p = &texels[4 * i];
        const bool skip = (skipped >> i & 1U) != 0;
        order.kept -= skip ? 1 : 0;
        key[i] = (skip ? 2 * kPast : 16 * (p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2])) +
                 static_cast<int>(i);
    }
    for (std::size_t i = 0; i < 16; ++i) {
        int rank = 0;
        for (std::size_t j = 0; j < 16; ++j) rank += key[j] < key[i] ? 1 : 0;
        order.texel[static_cast<std::size_t>(rank)] = static_cast<int>(i);
    }
    for (std::size_t n = 0; n < 16; ++n) {
        const unsigned char* p = &texels[4 * static_cast<std::size_t>(order.texel[n])];
        const bool kept = n < static_cast<std::size_t>(order.kept);
        for (std::size_t c = 0; c < 3; ++c) {
            order.prefix[n + 1][c] = order.prefix[n][c] + p[c];
            order.squares += kept ? p[c] * p[c] : 0;
        }
    }
    const Sums& total = order.prefix[static_cast<std::size_t>(order.kept)];
    for (std::size_t n = 0; n <= 16; ++n) {
        const Sums& q = order.prefix[n];
        order.prefix_total[n] = q[0] * total[0] + q[1] * total[1] + q[2] * total[2];
    }
    return order;
}

// A split at places i <= j <= k of the order: the texels before i take the second endpoint,
// from i a third of the way to the first, from j two thirds, from k the first. In the
// three-colour mode k is the count of texels kept and stays there: from i they take the
// midpoint, from j the first endpoint. Its score is the squared error that least-squares
// endpoints remove, as removed / det.
using Places = std::array<int, 3>;

struct Score {
    std::int64_t removed = -1;
    std::int64_t det = 1;
};

bool better(const Score& a, const Score& b) { return a.removed * b.det > b.removed * a.det; }

// With t the steps between the endpoints (colours - 1), w the first endpoint's weight (0 to t
// along the order), X the sum of w x texel, T the kept texels' sum, n their count, and aa, ab,
// bb the sums of w^2, w (t - w) and (t - w)^2, least squares removes
// (t^2 n |X|^2 - 2 t (aa + ab) X.T + t^2 aa |T|^2) / det, det = aa bb - ab^2. A split of one
// colour alone has no line to fit (det 0): it scores below every other.
Score scored(const Order& order, const Places& at, int colours) {
    const auto i = static_cast<std::size_t>(at[0]);
    const auto j = static_cast<std::size_t>(at[1]);
    const auto k = static_cast<std::size_t>(at[2]);
    const auto n = static_cast<std::size_t>(order.kept);
    const int t = colours - 1;
    // How many texels take each weight, 0 up. Every sum below fits 32 bits: |X| stays
    // within 3 x 16 x 255 a channel, and X.T within 3 x 3 x (16 x 255)^2.
    const int c0 = at[0];
    const int c1 = at[1] - at[0];
    const int c2 = at[2] - at[1];
    const int c3 = order.kept - at[2];
    const int aa = c1 + 4 * c2 + 9 * c3;
    const int ab = c1 * (t - 1) + 2 * c2 * (t - 2) + 3 * c3 * (t - 3);
    const int bb =
        c0 * t * t + c1 * (t - 1) * (t - 1) + c2 * (t - 2) * (t - 2) + c3 * (t - 3) * (t - 3);
    const int det = aa * bb - ab * ab;
    const Sums& total = order.prefix[n];
    int xx = 0;
    for (std::size_t c = 0; c < 3; ++c) {
        const int x = 3 * total[c] - order.prefix[i][c] - order.prefix[j][c] - order.prefix[k][c];
        xx += x * x;
    }
    const int tt = order.prefix_total[n];
    const int xt = 3 * tt - order.prefix_total[i] - order.prefix_total[j] - order.prefix_total[k];
    const int on_xx = t * t * order.kept;
    const int on_xt = 2 * t * (aa + ab);
    const int on_tt = t * t * aa;
    const std::int64_t removed = static_cast<std::int64_t>(on_xx) * xx -
                                 static_cast<std::int64_t>(on_xt) * xt +
                                 static_cast<std::int64_t>(on_tt) * tt;
    return det > 0 ? Score{removed, det} : Score{};
}

// The clusters of a split, as block indices hold them.
Clusters clusters_of(const Order& order, const Places& at, int colours) {
    // The index of each weight, 0 up; in three colours no texel kept takes the fourth.
    const std::array<std::size_t, 4> kIndex = colours == 4 ? std::array<std::size_t, 4>{1, 3, 2, 0}
                                                           : std::array<std::size_t, 4>{1, 2, 0, 3};
    const std::array<int, 5> bounds{0, at[0], at[1], at[2], order.kept};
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
// one place and one or two texels away, while that scores higher (in three colours the last
// place stays). The score rises strictly, so the climb ends.
Places climb(const Order& order, const Places& from, int colours) {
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
    const std::size_t moves = colours == 4 ? kMoves.size() : 8;
    Places here = from;
    Score here_score = scored(order, here, colours);
    for (;;) {
        std::size_t best_move = kMoves.size();
        Score best = here_score;
        for (std::size_t m = 0; m < moves; ++m) {
            const Places at{here[0] + kMoves[m][0], here[1] + kMoves[m][1], here[2] + kMoves[m][2]};
            if (at[0] < 0 || at[0] > at[1] || at[1] > at[2] || at[2] > order.kept) continue;
            const Score s = scored(order, at, colours);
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

Reweighted reweighted(const Places& split, int kept, int colours) {
    const std::array<int, 5> bounds{0, split[0], split[1], split[2], kept};
    std::array<int, 4> ends{};  // where each group ends
    std::size_t groups = 0;
    for (std::size_t w = 0; w < 4; ++w) {
        if (bounds[w + 1] > bounds[w]) ends[groups++] = bounds[w + 1];
    }
    Reweighted made;
    const auto weights = static_cast<unsigned>(colours);
    if (groups < 2 || groups >= weights) return made;
    for (unsigned used = 0; used < 1U << weights; ++used) {  // a bit for each weight a group takes
        std::size_t bits = 0;
        for (unsigned w = 0; w < weights; ++w) bits += used >> w & 1U;
        if (bits != groups) continue;
        Places at{kept, kept, kept};
        std::size_t group = 0;
        int end = 0;
        for (std::size_t w = 0; w + 1 < weights; ++w) {
            if ((used >> w & 1U) != 0) end = ends[group++];
            at[w] = end;  // where the texels of weight w + 1 start
        }
        if (at != split) made.splits[made.count++] = at;
    }
    return made;
}

// A split and its groups of texels at their other weights fitted to endpoints, each kept
// where it beats `best` (the split itself not where `fitted` says it has been already). A
// split is fitted only where least squares, before any rounding, would leave less error than
// `best` has: rounding to the endpoints' grid seldom takes it lower, and the fits that would
// not win are the encode's dearest part.
void fit_split(const Tile& texels, const Order& order, const Places& split, bool fitted,
               int colours, unsigned skipped, ColourBlock& best) {
    const auto try_split = [&](const Places& at) {
        const Score s = scored(order, at, colours);
        if (order.squares * s.det - s.removed >= std::int64_t{best.error} * s.det) return;
        const ColourBlock made =
            fit_clusters(texels, clusters_of(order, at, colours), colours, skipped);
        if (made.error < best.error) best = refit(texels, made, colours, skipped);
    };
    if (!fitted) try_split(split);
    const Reweighted others = reweighted(split, order.kept, colours);
    for (std::size_t n = 0; n < others.count; ++n) try_split(others.splits[n]);
}

// The three-colour split nearest a four-colour one: its middle two groups at the midpoint, or
// one of them with its endpoint, whichever least squares fits best. A climb from there gained
// little for its time.
Places three_colour_split(const Order& order, const Places& four) {
    const std::array<Places, 3> starts{{{four[0], four[2], order.kept},
                                        {four[0], four[1], order.kept},
                                        {four[1], four[2], order.kept}}};
    Places split = starts[0];
    Score split_score = scored(order, split, 3);
    for (std::size_t n = 1; n < starts.size(); ++n) {
        const Score s = scored(order, starts[n], 3);
        split = better(s, split_score) ? starts[n] : split;
        split_score = better(s, split_score) ? s : split_score;
    }
    return split;
}

}  // namespace

ColourBlock cluster_fit(const Tile& texels, const ColourBlock& start, int colours, unsigned skipped,
                        bool three_too) {
    const bc::Colour first = bc::from_565(start.first);
    const bc::Colour second = bc::from_565(start.second);
    const std::array<int, 3> axis{first[0] - second[0], first[1] - second[1], first[2] - second[2]};
    if (axis == std::array<int, 3>{}) return start;
    const Order order = order_along(texels, axis, skipped);
    // The split that start makes: how many texels each of its colours holds, in the order
    // (the second endpoint's, then those between, then the first's).
    std::array<int, 4> count{};
    for (std::size_t i = 0; i < 16; ++i) {
        if ((skipped >> i & 1U) == 0) ++count[start.indices >> (2 * i) & 3];
    }
    const Places own = colours == 4
                           ? Places{count[1], count[1] + count[3], count[1] + count[3] + count[2]}
                           : Places{count[1], count[1] + count[2], order.kept};
    ColourBlock best = start;
    const Places found = climb(order, own, colours);
    fit_split(texels, order, found, found == own, colours, skipped, best);
    if (colours == 4 && three_too) {
        fit_split(texels, order, three_colour_split(order, found), false, 3, skipped, best);
    }
    return best;
}
