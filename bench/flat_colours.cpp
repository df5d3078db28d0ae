// How many of 1,024 random flat colours (a fixed seed) a flat tile decodes exactly, in DXT1
// and in the colour half of DXT5, and how many of them each format can hold at all (every
// pair of endpoints tried).
// Usage: flat_colours
#include <array>
#include <cstdint>
#include <cstdio>

#include "formats/bc_arithmetic.h"
#include "formats/bc_blocks.h"

namespace {

// Whether some pair of endpoints decodes to the colour at `weight_b` / `total` of the way.
bool holds(const bc::Colour& colour, int weight_b, int total) {
    std::array<bool, 3> found{};
    constexpr std::array<int, 3> kBits{5, 6, 5};
    for (std::size_t c = 0; c < 3; ++c) {
        const int count = 1 << kBits[c];
        for (int a = 0; a < count && !found[c]; ++a) {
            for (int b = 0; b < count && !found[c]; ++b) {
                const int ea = kBits[c] == 5 ? (a << 3 | a >> 2) : (a << 2 | a >> 4);
                const int eb = kBits[c] == 5 ? (b << 3 | b >> 2) : (b << 2 | b >> 4);
                found[c] = (ea * (total - weight_b) + eb * weight_b) / total == colour[c];
            }
        }
    }
    return found[0] && found[1] && found[2];
}

}  // namespace

int main() {
    std::uint32_t state = 1;
    const auto next = [&state] {
        state = state * 1664525U + 1013904223U;
        return static_cast<int>(state >> 24);
    };
    int exact_dxt1 = 0;
    int exact_dxt5 = 0;
    int four = 0;
    int either = 0;
    for (int n = 0; n < 1024; ++n) {
        const bc::Colour colour{next(), next(), next(), 255};
        Tile tile{};
        for (std::size_t i = 0; i < 64; ++i) tile[i] = static_cast<unsigned char>(colour[i % 4]);
        for (const TextureFormat format : {TextureFormat::Dxt1, TextureFormat::Dxt5}) {
            unsigned char block[16] = {};
            Tile decoded{};
            encode_dxt_block(format, tile, block);
            decode_dxt_block(format, block, decoded);
            bool exact = true;
            for (std::size_t i = 0; i < 64; ++i) exact = exact && decoded[i] == tile[i];
            (format == TextureFormat::Dxt1 ? exact_dxt1 : exact_dxt5) += exact ? 1 : 0;
        }
        const bool by_four = holds(colour, 1, 3);
        four += by_four ? 1 : 0;
        either += by_four || holds(colour, 1, 2) ? 1 : 0;
    }
    std::printf(
        "Flat colours decoded exactly, of 1024 random: DXT1 %d (%d can be held), "
        "DXT5 %d (%d can be held)\n",
        exact_dxt1, either, exact_dxt5, four);
    return 0;
}
