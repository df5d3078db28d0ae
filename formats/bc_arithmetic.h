#pragma once

// The arithmetic that the DXT block codec shares between decoding and encoding: the byte
// order, the 5:6:5 colours, and the colours and alpha values that a block's endpoints give.

#include <array>
#include <cstdint>

namespace bc {

using Colour = std::array<int, 4>;  // red, green, blue, alpha

inline std::uint32_t little_u16(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

inline std::uint32_t little_u32(const unsigned char* bytes) {
    return little_u16(bytes) | little_u16(bytes + 2) << 16;
}

inline void put_u16(unsigned char* bytes, std::uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void put_u32(unsigned char* bytes, std::uint32_t value) {
    put_u16(bytes, value & 0xFFFF);
    put_u16(bytes + 2, value >> 16);
}

inline Colour from_565(std::uint32_t packed) {
    const int red = static_cast<int>(packed >> 11 & 31);
    const int green = static_cast<int>(packed >> 5 & 63);
    const int blue = static_cast<int>(packed & 31);
    return {red << 3 | red >> 2, green << 2 | green >> 4, blue << 3 | blue >> 2, 255};
}

// (a × wa + b × wb) / (wa + wb) for each of red, green and blue, fractions dropped.
inline Colour mix(const Colour& a, int wa, const Colour& b, int wb) {
    Colour mixed{0, 0, 0, 255};
    for (int c = 0; c < 3; ++c) mixed[c] = (a[c] * wa + b[c] * wb) / (wa + wb);
    return mixed;
}

// The four colours of a colour block's endpoints: with three and transparent black when the
// first endpoint is not above the second, unless the block is the colour half of a DXT3 or
// DXT5 block, which always has four.
inline std::array<Colour, 4> colour_palette(std::uint32_t first, std::uint32_t second,
                                            bool four_always) {
    const Colour c0 = from_565(first);
    const Colour c1 = from_565(second);
    if (first > second || four_always) return {c0, c1, mix(c0, 2, c1, 1), mix(c0, 1, c1, 2)};
    return {c0, c1, mix(c0, 1, c1, 1), Colour{0, 0, 0, 0}};
}

// The eight alpha values of a DXT5 alpha block's endpoints: six between them when the first
// is above the second, else four between them, then 0 and 255.
inline std::array<int, 8> alpha_values(int a0, int a1) {
    std::array<int, 8> values{a0, a1};
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) values[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i <= 4; ++i) values[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

}  // namespace bc
