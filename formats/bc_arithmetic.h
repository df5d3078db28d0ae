#pragma once

// The arithmetic of a DXT block's colour half that its decoder and its encoder share: the
// 5:6:5 endpoints widened to 8 bits, and the colours that a pair of endpoints gives, with
// fractions dropped as the decoder drops them. The encoder's fits judge their endpoints by
// these same colours, so what they aim at is what a decoder shows.

#include <array>
#include <cstdint>

namespace bc {

using Colour = std::array<int, 4>;  // red, green, blue, alpha

// A 5- or 6-bit channel of an endpoint widened to 8 bits, its top bits repeated below.
inline int expanded(int value, int bits) {
    return bits == 5 ? (value << 3 | value >> 2) : (value << 2 | value >> 4);
}

inline Colour from_565(std::uint32_t packed) {
    return {expanded(static_cast<int>(packed >> 11 & 31), 5),
            expanded(static_cast<int>(packed >> 5 & 63), 6),
            expanded(static_cast<int>(packed & 31), 5), 255};
}

// One channel's colours for endpoint values a and b (widened already), by index: with four
// colours (`colours` 4) two thirds and one third of the way from a to b; with three, their
// midpoint, and 0 for index 3.
inline std::array<int, 4> channel_palette(int a, int b, int colours) {
    // Unsigned, as the values are: the divisions come cheaper.
    const auto ua = static_cast<unsigned>(a);
    const auto ub = static_cast<unsigned>(b);
    if (colours == 4) {
        return {a, b, static_cast<int>((2 * ua + ub) / 3), static_cast<int>((ua + 2 * ub) / 3)};
    }
    return {a, b, static_cast<int>((ua + ub) / 2), 0};
}

// The four colours of a colour block's endpoints: with three and transparent black when the
// first endpoint is not above the second, unless the block is the colour half of a DXT3 or
// DXT5 block, which always has four.
inline std::array<Colour, 4> colour_palette(std::uint32_t first, std::uint32_t second,
                                            bool four_always) {
    const Colour c0 = from_565(first);
    const Colour c1 = from_565(second);
    const int colours = first > second || four_always ? 4 : 3;
    std::array<Colour, 4> palette{};
    for (std::size_t c = 0; c < 3; ++c) {
        const std::array<int, 4> channel = channel_palette(c0[c], c1[c], colours);
        for (std::size_t k = 0; k < 4; ++k) palette[k][c] = channel[k];
    }
    for (std::size_t k = 0; k < 4; ++k) palette[k][3] = colours == 3 && k == 3 ? 0 : 255;
    return palette;
}

}  // namespace bc
