#include "formats/bc_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

int expanded(int value, int bits) {
    return bits == 5 ? (value << 3 | value >> 2) : (value << 2 | value >> 4);
}

// Whether some pair of endpoints of one channel decodes to `value` with the given weights,
// found by trying every pair, apart from the encoder's tables.
bool reachable(int value, int bits, int wa, int wb) {
    for (int a = 0; a < 1 << bits; ++a) {
        for (int b = 0; b < 1 << bits; ++b) {
            if ((expanded(a, bits) * wa + expanded(b, bits) * wb) / (wa + wb) == value) return true;
        }
    }
    return false;
}

bool colour_reachable(const std::array<int, 3>& rgb, int wa, int wb) {
    return reachable(rgb[0], 5, wa, wb) && reachable(rgb[1], 6, wa, wb) &&
           reachable(rgb[2], 5, wa, wb);
}

std::uint32_t next_random(std::uint32_t& state) {
    state = state * 1664525U + 1013904223U;
    return state >> 8;
}

int squared_error(const Tile& a, const Tile& b, bool with_alpha) {
    int sum = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        if (i % 4 == 3 && !with_alpha) continue;
        const int d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

void encode_and_decode(TextureFormat format, const Tile& tile, Tile& decoded) {
    unsigned char block[16] = {};
    encode_dxt_block(format, tile, block);
    decode_dxt_block(format, block, decoded);
}

// Every flat colour that the format can hold decodes exactly: with two thirds of one endpoint
// and a third of the other, or, in DXT1, with their midpoint too.
TEST(BcBlocks, FlatTilesDecodeExactlyWhereTheFormatHoldsTheirColour) {
    struct Row {
        TextureFormat format;
        bool midpoint;
    };
    for (const Row row : {Row{TextureFormat::Dxt1, true}, Row{TextureFormat::Dxt3, false},
                          Row{TextureFormat::Dxt5, false}}) {
        std::uint32_t state = 31;
        int held = 0;
        for (int n = 0; n < 300; ++n) {
            const std::array<int, 3> rgb{static_cast<int>(next_random(state) & 255),
                                         static_cast<int>(next_random(state) & 255),
                                         static_cast<int>(next_random(state) & 255)};
            Tile tile{};
            for (std::size_t i = 0; i < 16; ++i) {
                for (std::size_t c = 0; c < 3; ++c)
                    tile[4 * i + c] = static_cast<unsigned char>(rgb[c]);
                tile[4 * i + 3] = 255;
            }
            const bool can_hold =
                colour_reachable(rgb, 2, 1) || (row.midpoint && colour_reachable(rgb, 1, 1));
            Tile decoded{};
            encode_and_decode(row.format, tile, decoded);
            const int error = squared_error(tile, decoded, false);
            if (can_hold) {
                ++held;
                EXPECT_EQ(error, 0) << rgb[0] << " " << rgb[1] << " " << rgb[2];
            } else {
                EXPECT_GT(error, 0);
                EXPECT_LE(error, 16 * 3);  // one level off in each channel at most
            }
        }
        EXPECT_GT(held, 60);  // about a quarter of all colours, a third with the midpoint
    }
}

// A cut-out tile of one colour keeps its transparent texels and its colour, which only the
// midpoint of the three-colour mode holds.
TEST(BcBlocks, FlatCutOutTileKeepsItsColourAndTransparency) {
    Tile tile{};
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned char texel[4] = {160, 95, 40, static_cast<unsigned char>(i % 3 ? 255 : 0)};
        std::memcpy(&tile[4 * i], texel, 4);
    }
    Tile decoded{};
    encode_and_decode(TextureFormat::Dxt1, tile, decoded);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i % 3 == 0) {
            EXPECT_EQ(decoded[4 * i + 3], 0);
        } else {
            EXPECT_EQ(std::memcmp(&decoded[4 * i], &tile[4 * i], 4), 0) << i;
        }
    }
}

// A tile of three greys (159, 127, 96) and a two-colour gradient. Trying every pair of
// endpoints in four colours leaves 1203 and 2503 at best; the greys fit three colours (their
// midpoint) far better, and the gradient comes within 1 % of the best. stb_dxt alone leaves
// them at 1203 and 2558.
TEST(BcBlocks, GreyAndGradientTilesComeNearTheBestEndpoints) {
    Tile grey{};
    Tile gradient{};
    const int greys[16] = {159, 159, 127, 96, 159, 127, 127, 96,
                           159, 127, 96,  96, 159, 127, 96,  96};
    for (std::size_t i = 0; i < 16; ++i) {
        const int step = static_cast<int>(i % 4 + i / 4);
        const unsigned char shade[4] = {static_cast<unsigned char>(40 + 20 * step),
                                        static_cast<unsigned char>(200 - 15 * step),
                                        static_cast<unsigned char>(90 + 7 * step), 255};
        std::memcpy(&gradient[4 * i], shade, 4);
        for (std::size_t c = 0; c < 3; ++c) grey[4 * i + c] = static_cast<unsigned char>(greys[i]);
        grey[4 * i + 3] = 255;
    }
    Tile decoded{};
    encode_and_decode(TextureFormat::Dxt1, grey, decoded);
    EXPECT_LE(squared_error(grey, decoded, false), 209);
    encode_and_decode(TextureFormat::Dxt1, gradient, decoded);
    EXPECT_LE(squared_error(gradient, decoded, false), 2528);
}

// A block's own decode encodes to a block that decodes the same (most often the same block;
// a two-colour tile may swap DXT1's modes), so encoding again never drifts a tile.
TEST(BcBlocks, EncodingADecodedBlockGivesItBack) {
    std::uint32_t state = 7;
    for (const TextureFormat format :
         {TextureFormat::Dxt1, TextureFormat::Dxt3, TextureFormat::Dxt5}) {
        for (int n = 0; n < 200; ++n) {
            Tile tile{};
            const std::uint32_t base = next_random(state);
            for (std::size_t i = 0; i < 64; ++i) {
                // Smooth tiles, noisy ones, and in DXT1 some cut-out texels.
                const int noise = static_cast<int>(next_random(state) % (n % 2 ? 64 : 8));
                const int value = static_cast<int>(base >> (i % 4 * 4) & 255) + noise +
                                  static_cast<int>(i / 4) * 3;
                tile[i] =
                    static_cast<unsigned char>(i % 4 == 3 ? (n % 5 ? 255 : value * 7) : value);
            }
            Tile decoded{};
            Tile again{};
            encode_and_decode(format, tile, decoded);
            encode_and_decode(format, decoded, again);
            EXPECT_EQ(std::memcmp(decoded, again, 64), 0) << n;
        }
    }
}

// The encoder's blocks for a fixed set of tiles (smooth, noisy, of two or three colours,
// cut-out), by their FNV-1a hash: the same on every run and on every platform that builds
// the tool, as the encoder uses integers alone. A change to the encoder that changes its
// blocks on purpose changes the hash too, and is to be checked against the benchmark.
TEST(BcBlocks, TheSameTilesGiveTheSameBlocksEverywhere) {
    std::uint32_t state = 2024;
    std::uint64_t hash = 14695981039346656037ULL;
    for (const TextureFormat format :
         {TextureFormat::Dxt1, TextureFormat::Dxt3, TextureFormat::Dxt5}) {
        for (int n = 0; n < 400; ++n) {
            Tile tile{};
            const std::uint32_t base = next_random(state);
            const std::uint32_t other = next_random(state);
            for (std::size_t i = 0; i < 16; ++i) {
                const bool second = n % 4 == 1 && (next_random(state) & 3) == 0;
                for (std::size_t c = 0; c < 4; ++c) {
                    const int spread = n % 4 == 0 ? 8 : n % 4 == 2 ? 96 : 12;
                    const int value = static_cast<int>((second ? other : base) >> (c * 6) & 255) +
                                      static_cast<int>(next_random(state) % spread) +
                                      static_cast<int>(i % 4 + i / 4) * (n % 3);
                    tile[4 * i + c] = static_cast<unsigned char>(
                        c == 3 ? (n % 7 == 0 && i % 5 == 0 ? 0 : 255) : std::min(value, 255));
                }
            }
            unsigned char block[16] = {};
            encode_dxt_block(format, tile, block);
            for (std::size_t b = 0; b < dxt_block_bytes(format); ++b) {
                hash = (hash ^ block[b]) * 1099511628211ULL;
            }
            // The same tile again gives the same block.
            unsigned char again[16] = {};
            encode_dxt_block(format, tile, again);
            EXPECT_EQ(std::memcmp(block, again, 16), 0) << n;
        }
    }
    EXPECT_EQ(hash, 0x36f9e8faacf6ea82ULL) << std::hex << hash;
}

}  // namespace
