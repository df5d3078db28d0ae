/*
 * Packs the alpha of a 4 × 4 tile into 8 bytes and unpacks it again, leaving the tile's colour
 * bytes alone. For DXT5, encoder and decoder build their values with the same alpha_values, so the
 * error that alpha_fit sums is the error a decoded block shows. The encoder is a search: it tries
 * a few endpoint pairs, keeps the best Fit, then writes its endpoints and indices.
 */
#include "formats/bc_alpha.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

// The eight alpha values of a DXT5 alpha block's endpoints, by index.
std::array<int, 8> alpha_values(int a0, int a1) {
    std::array<int, 8> values{a0, a1};
    if (a0 > a1) {
        // The division drops the fraction: endpoints 255 and 0 give 218 at index 2, as 1530 / 7 is
        // 218.57.
        for (int i = 1; i <= 6; ++i) values[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i) values[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

struct Fit {
    int error = std::numeric_limits<int>::max();
    std::uint64_t indices = 0;  // 3 bits a texel, all 48
};

// Every texel at its nearest value (the lowest index among equals), and the error.
Fit alpha_fit(const Tile& texels, int a0, int a1) {
    const std::array<int, 8> values = alpha_values(a0, a1);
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
    fit.indices = bits;
    return fit;
}

}  // namespace

void decode_dxt3_alpha(const unsigned char* block, Tile& texels) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = block[i / 2] >> (4 * (i % 2)) & 15;
        texels[4 * i + 3] = static_cast<unsigned char>(nibble * 17);
    }
}

void encode_dxt3_alpha(const Tile& texels, unsigned char* block) {
    for (int i = 0; i < 8; ++i) block[i] = 0;
    for (int i = 0; i < 16; ++i) {
        // Adding 127 first rounds to the nearest: alpha 8 gives 247 / 255 = 0, alpha 9 gives 262 /
        // 255 = 1.
        const int nibble = (texels[4 * i + 3] * 15 + 127) / 255;
        block[i / 2] = static_cast<unsigned char>(block[i / 2] | nibble << (4 * (i % 2)));
    }
}

void decode_dxt5_alpha(const unsigned char* block, Tile& texels) {
    const std::array<int, 8> values = alpha_values(block[0], block[1]);
    std::uint64_t bits = 0;
    // Joined low byte first, as an index can straddle two bytes: texel 5 takes bits 15 to 17.
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) {
        texels[4 * i + 3] = static_cast<unsigned char>(values[bits >> (3 * i) & 7]);
    }
}

void encode_dxt5_alpha(const Tile& texels, unsigned char* block) {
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
    // With only 0 and 255 in the tile the inner range is empty; collapsing it to one value leaves
    // the six-value loop a pair to try, so a fit is always found.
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
    // The bounds keep hi above lo; a tile of one alpha skips this loop.
    for (int lo = low; lo <= std::min(low + kReach, high - 1); ++lo) {  // eight values: a0 > a1
        for (int hi = std::max(high - kReach, lo + 1); hi <= high; ++hi) consider(hi, lo);
    }
    for (int lo = inner_low; lo <= inner_low + kReach; ++lo) {  // six, then 0 and 255
        for (int hi = std::max(inner_high - kReach, lo); hi <= inner_high; ++hi) consider(lo, hi);
    }
    // The order of these two bytes selects the mode on decoding, so they must stay as tried.
    block[0] = static_cast<unsigned char>(best_a0);
    block[1] = static_cast<unsigned char>(best_a1);
    for (std::size_t i = 0; i < 6; ++i) {
        block[2 + i] = static_cast<unsigned char>(best.indices >> (8 * i));
    }
}
