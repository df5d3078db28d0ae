/*
 * Searches near a starting pair of endpoints for one that leaves less squared error in half of a
 * 4x4 block. Both searches score a candidate by building the values it gives and putting each
 * texel at the nearest, and they replace the best so far only when the error is strictly lower.
 * The colour search climbs in place from endpoints already in the block's first four bytes, while
 * the alpha search reads nothing from the block and starts from the tile's own range. The two
 * share no state.
 */
#include "formats/bc_refine.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "formats/bc_arithmetic.h"

namespace {

using bc::Colour;

struct Fit {
    // Starts at the maximum so that the first candidate scored replaces it.
    int error = std::numeric_limits<int>::max();
    std::uint32_t indices = 0;
};

// The endpoints' fit with every texel at its nearest colour. It stops as soon as its error
// reaches `limit`, as such a fit is of no use.
Fit colour_fit(const Tile& texels, std::uint32_t first, std::uint32_t second,
               int limit = std::numeric_limits<int>::max()) {
    const std::array<Colour, 4> palette = bc::colour_palette(first, second, true);
    Fit fit{0, 0};
    // A fit cut short here has an error of at least `limit` and indices for only some texels, so a
    // caller may use its indices only when its error is below the limit it passed.
    for (std::size_t i = 0; i < 16 && fit.error < limit; ++i) {
        const unsigned char* texel = &texels[4 * i];
        int best = std::numeric_limits<int>::max();
        std::uint32_t index = 0;
        for (std::uint32_t k = 0; k < 4; ++k) {
            int error = 0;
            for (std::size_t c = 0; c < 3; ++c) {
                const int d = palette[k][c] - texel[c];
                error += d * d;
            }
            // On a tie the lower index stays.
            if (error < best) {
                best = error;
                index = k;
            }
        }
        fit.error += best;
        fit.indices |= index << (2 * i);
    }
    return fit;
}

// One step of one channel of a 5:6:5 colour, or the colour itself when that leaves its range.
std::uint32_t stepped(std::uint32_t colour, int channel, int step) {
    constexpr std::array<int, 3> kShift{11, 5, 0};
    constexpr std::array<int, 3> kMax{31, 63, 31};
    const int shift = kShift[static_cast<std::size_t>(channel)];
    const int value = static_cast<int>(colour >> shift) & kMax[static_cast<std::size_t>(channel)];
    const int moved = value + step;
    // Without this check a step would spill into the next channel: blue at 31 plus 1 would carry
    // into green. The unchanged colour tells the caller that there was no step.
    if (moved < 0 || moved > kMax[static_cast<std::size_t>(channel)]) return colour;
    const auto mask = static_cast<std::uint32_t>(kMax[static_cast<std::size_t>(channel)]) << shift;
    return (colour & ~mask) | static_cast<std::uint32_t>(moved) << shift;
}

// Only the error serves to compare endpoints; encode_alpha_block makes the winner's indices again
// in full.
Fit alpha_fit(const Tile& texels, int a0, int a1) {
    const std::array<int, 8> values = bc::alpha_values(a0, a1);
    Fit fit{0, 0};
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int alpha = texels[4 * i + 3];
        int best = std::numeric_limits<int>::max();
        std::uint64_t index = 0;
        for (std::uint64_t k = 0; k < 8; ++k) {
            const int d = values[k] - alpha;
            if (d * d < best) {
                best = d * d;
                index = k;
            }
        }
        fit.error += best;
        bits |= index << (3 * i);
    }
    fit.indices = static_cast<std::uint32_t>(bits);  // the low 32 of the 48 bits
    return fit;
}

}  // namespace

void refine_colour_block(const Tile& texels, unsigned char* block) {
    int passes = 8;  // each pass tries every step once; few tiles need more than three
    std::uint32_t first = bc::little_u16(block);
    std::uint32_t second = bc::little_u16(block + 2);
    if (first < second) std::swap(first, second);
    // The block's old indices are not read, so the swap above needs no remapping of them.
    Fit best = colour_fit(texels, first, second);
    for (bool moved = true; moved && best.error > 0 && passes-- > 0;) {
        moved = false;
        for (int endpoint = 0; endpoint < 2; ++endpoint) {
            for (int channel = 0; channel < 3; ++channel) {
                for (const int step : {-1, 1}) {
                    const std::uint32_t a = endpoint == 0 ? stepped(first, channel, step) : first;
                    const std::uint32_t b = endpoint == 1 ? stepped(second, channel, step) : second;
                    // Keeps the first endpoint above the second in every move taken, and passes
                    // over steps that left the range.
                    if (a <= b || (a == first && b == second)) continue;
                    const Fit fit = colour_fit(texels, a, b, best.error);
                    if (fit.error < best.error) {
                        // The move is taken at once, so later steps in the same pass start from
                        // the new endpoints. The indices change with them and always match the
                        // pair written at the end.
                        best = fit;
                        first = a;
                        second = b;
                        moved = true;
                    }
                }
            }
        }
    }
    bc::put_u16(block, first);
    bc::put_u16(block + 2, second);
    bc::put_u32(block + 4, best.indices);
}

void encode_alpha_block(const Tile& texels, unsigned char* block) {
    constexpr int kReach = 3;  // how far inside the range the endpoints are tried
    int low = 255;
    int high = 0;
    int inner_low = 255;  // the range without 0 and 255, which the six-value mode holds
    int inner_high = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int alpha = texels[4 * i + 3];
        low = std::min(low, alpha);
        high = std::max(high, alpha);
        if (alpha != 0 && alpha != 255) {
            inner_low = std::min(inner_low, alpha);
            inner_high = std::max(inner_high, alpha);
        }
    }
    // With every alpha at 0 or 255 the inner range is still inverted (255 to 0); collapsing it
    // gives the six-value loop one pair to try.
    if (inner_low > inner_high) inner_low = inner_high = low;
    Fit best;
    int best_a0 = 0;
    int best_a1 = 0;
    const auto consider = [&](int a0, int a1) {
        const Fit fit = alpha_fit(texels, a0, a1);
        if (fit.error < best.error) {
            best = fit;
            best_a0 = a0;
            best_a1 = a1;
        }
    };
    // For alphas from 10 to 12 this tries (11, 10), (12, 10) and (12, 11). A flat tile has no such
    // pair and skips the loop.
    for (int lo = low; lo <= std::min(low + kReach, high - 1); ++lo) {  // eight values: a0 > a1
        for (int hi = std::max(high - kReach, lo + 1); hi <= high; ++hi) consider(hi, lo);
    }
    // Here a0 <= a1, equal ones included, so at least one pair is always scored. Once `lo` passes
    // `inner_high` the inner loop is empty.
    for (int lo = inner_low; lo <= inner_low + kReach; ++lo) {  // six, then 0 and 255
        for (int hi = std::max(inner_high - kReach, lo); hi <= inner_high; ++hi) consider(lo, hi);
    }
    // The winner's 3-bit indices, all 48 bits of them.
    const std::array<int, 8> values = bc::alpha_values(best_a0, best_a1);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const int alpha = texels[4 * i + 3];
        std::uint64_t index = 0;
        for (std::uint64_t k = 1; k < 8; ++k) {
            // Ties go to the lower index, as in alpha_fit, so these indices give the error that
            // won.
            if (std::abs(values[k] - alpha) < std::abs(values[index] - alpha)) index = k;
        }
        bits |= index << (3 * i);
    }
    block[0] = static_cast<unsigned char>(best_a0);
    block[1] = static_cast<unsigned char>(best_a1);
    // Low byte first; an index may straddle two bytes, as texel 5's does at bits 15 to 17.
    for (std::size_t i = 0; i < 6; ++i) block[2 + i] = static_cast<unsigned char>(bits >> (8 * i));
}
