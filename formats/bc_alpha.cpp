#include "formats/bc_alpha.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "formats/bc_arithmetic.h"

namespace {

struct Fit {
    int error = std::numeric_limits<int>::max();
    std::uint32_t indices = 0;
};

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
    for (int lo = low; lo <= std::min(low + kReach, high - 1); ++lo) {  // eight values: a0 > a1
        for (int hi = std::max(high - kReach, lo + 1); hi <= high; ++hi) consider(hi, lo);
    }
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
            if (std::abs(values[k] - alpha) < std::abs(values[index] - alpha)) index = k;
        }
        bits |= index << (3 * i);
    }
    block[0] = static_cast<unsigned char>(best_a0);
    block[1] = static_cast<unsigned char>(best_a1);
    for (std::size_t i = 0; i < 6; ++i) block[2 + i] = static_cast<unsigned char>(bits >> (8 * i));
}
