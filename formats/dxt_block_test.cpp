#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/bc_blocks.h"

namespace {

using Texel = std::array<int, 4>;

Texel texel_of(const Tile& tile, int i) {
    const unsigned char* texel = tile + static_cast<std::ptrdiff_t>(4) * i;
    return {texel[0], texel[1], texel[2], texel[3]};
}

// Four colours in a row, then the row reversed, then all the first, then all the last:
// indices 0 1 2 3 / 3 2 1 0 / 0 0 0 0 / 3 3 3 3, two bits a texel from the lowest.
constexpr unsigned char kIndexRows[4] = {0xE4, 0x1B, 0x00, 0xFF};
constexpr int kIndexOf[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 0, 0, 3, 3, 3, 3};

// Endpoints 0xFC00 (255, 130, 0) and 0x0010 (0, 0, 132): distinct in every channel, so a
// swapped channel or a wrong expansion of 5 or 6 bits shows.
constexpr unsigned char kHigh[2] = {0x00, 0xFC};
constexpr unsigned char kLow[2] = {0x10, 0x00};

// What kHigh, kLow decode to in four colours, by index.
constexpr std::array<Texel, 4> kFourColours = {
    {{255, 130, 0, 255}, {0, 0, 132, 255}, {170, 86, 44, 255}, {85, 43, 88, 255}}};

std::vector<unsigned char> colour_half(const unsigned char* first, const unsigned char* second) {
    return {first[0],      first[1],      second[0],     second[1],
            kIndexRows[0], kIndexRows[1], kIndexRows[2], kIndexRows[3]};
}

struct ColourCase {
    const char* name;
    TextureFormat format;
    bool high_first;               // the first endpoint is above the second
    std::array<Texel, 4> colours;  // what each index decodes to
};

TEST(DxtBlock, ColourBlocksDecodeToTheirPaletteInBothModes) {
    const ColourCase cases[] = {
        // Four colours: the endpoints, then 2/3 and 1/3 of the way, fractions dropped.
        {"DXT1 four colours", TextureFormat::Dxt1, true, kFourColours},
        // Three colours and transparent black when the first endpoint is not above the second.
        {"DXT1 three colours",
         TextureFormat::Dxt1,
         false,
         {{{0, 0, 132, 255}, {255, 130, 0, 255}, {127, 65, 66, 255}, {0, 0, 0, 0}}}},
        // DXT3's and DXT5's colour half has four colours whatever its endpoints' order; the
        // alpha block of 0xFF bytes gives alpha 255 in DXT3.
        {"DXT3 endpoints low first",
         TextureFormat::Dxt3,
         false,
         {{{0, 0, 132, 255}, {255, 130, 0, 255}, {85, 43, 88, 255}, {170, 86, 44, 255}}}},
    };
    for (const ColourCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> block =
            row.high_first ? colour_half(kHigh, kLow) : colour_half(kLow, kHigh);
        if (row.format != TextureFormat::Dxt1) block.insert(block.begin(), 8, 0xFF);
        ASSERT_EQ(block.size(), dxt_block_bytes(row.format));
        Tile tile{};
        decode_dxt_block(row.format, block.data(), tile);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(texel_of(tile, i), row.colours[kIndexOf[i]]) << "texel " << i;
        }
    }
}

TEST(DxtBlock, Dxt3AlphaIsEachTexelsNibbleTimes17) {
    // Texel i's alpha is nibble i, the low nibble of each byte first: here i itself.
    std::vector<unsigned char> block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    const std::vector<unsigned char> colours = colour_half(kHigh, kLow);
    block.insert(block.end(), colours.begin(), colours.end());
    Tile tile{};
    decode_dxt_block(TextureFormat::Dxt3, block.data(), tile);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(tile[4 * i + 3], 17 * i) << "texel " << i;
}

struct AlphaCase {
    const char* name;
    unsigned char a0;
    unsigned char a1;
    std::array<int, 8> values;  // what each 3-bit index decodes to
};

TEST(DxtBlock, Dxt5AlphaDecodesInBothModes) {
    const AlphaCase cases[] = {
        // First above second: six values between them, in sevenths, fractions dropped.
        {"eight values", 200, 10, {200, 10, 172, 145, 118, 91, 64, 37}},
        // Otherwise four between them in fifths, then 0 and 255.
        {"six values, 0 and 255", 10, 200, {10, 200, 48, 86, 124, 162, 0, 255}},
    };
    for (const AlphaCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Texel i takes index i % 8, three bits a texel from the lowest of bytes 2 to 7.
        std::uint64_t bits = 0;
        for (int i = 0; i < 16; ++i) bits |= std::uint64_t(i % 8) << (3 * i);
        std::vector<unsigned char> block = {row.a0, row.a1};
        for (int k = 0; k < 6; ++k) block.push_back(static_cast<unsigned char>(bits >> (8 * k)));
        const std::vector<unsigned char> colours = colour_half(kHigh, kLow);
        block.insert(block.end(), colours.begin(), colours.end());
        Tile tile{};
        decode_dxt_block(TextureFormat::Dxt5, block.data(), tile);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(tile[4 * i + 3], row.values[i % 8]) << "texel " << i;
            // The colour half is decoded as it is, whatever the alpha says.
            Texel colour = kFourColours[kIndexOf[i]];
            colour[3] = row.values[i % 8];
            EXPECT_EQ(texel_of(tile, i), colour) << "texel " << i;
        }
    }
}

// Tiles that an encoder must hold closely: a flat colour, a gradient along one axis, two
// colours in halves, and alpha with cut-out texels.
struct EncodeCase {
    const char* name;
    Tile tile;
    int most_channel_error;  // on red, green and blue, texel by texel
};

void fill(Tile& tile, int i, int r, int g, int b, int a) {
    unsigned char* texel = tile + static_cast<std::ptrdiff_t>(4) * i;
    texel[0] = static_cast<unsigned char>(r);
    texel[1] = static_cast<unsigned char>(g);
    texel[2] = static_cast<unsigned char>(b);
    texel[3] = static_cast<unsigned char>(a);
}

std::vector<EncodeCase> encode_cases() {
    std::vector<EncodeCase> cases(4);
    cases[0].name = "flat";
    cases[1].name = "gradient";
    cases[2].name = "two halves";
    cases[3].name = "cut-out";
    for (int i = 0; i < 16; ++i) {
        const int x = i % 4;
        fill(cases[0].tile, i, 160, 82, 31, 255);
        fill(cases[1].tile, i, 40 + 40 * x, 200 - 40 * x, 90, 255);
        fill(cases[2].tile, i, x < 2 ? 250 : 10, x < 2 ? 20 : 230, 60, 255);
        fill(cases[3].tile, i, 200, 100, 50, x == 0 ? 0 : 255);
    }
    // 5 bits of red and blue quantize by up to 4; a mix between two endpoints by a few more.
    cases[0].most_channel_error = 8;
    cases[1].most_channel_error = 16;
    cases[2].most_channel_error = 8;
    cases[3].most_channel_error = 8;
    return cases;
}

TEST(DxtBlock, EncodedTilesDecodeCloseToThemselves) {
    for (const TextureFormat format :
         {TextureFormat::Dxt1, TextureFormat::Dxt3, TextureFormat::Dxt5}) {
        for (const EncodeCase& row : encode_cases()) {
            SCOPED_TRACE(std::string(row.name) + " as " + std::to_string(int(format)));
            std::vector<unsigned char> block(dxt_block_bytes(format));
            encode_dxt_block(format, row.tile, block.data());
            Tile decoded{};
            decode_dxt_block(format, block.data(), decoded);
            for (int i = 0; i < 16; ++i) {
                const int alpha = row.tile[4 * i + 3];
                // DXT1 keeps alpha as opaque or transparent black; 0 and 255 survive each format.
                EXPECT_EQ(decoded[4 * i + 3], alpha) << "texel " << i;
                if (format == TextureFormat::Dxt1 && alpha == 0) continue;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_LE(std::abs(decoded[4 * i + c] - row.tile[4 * i + c]),
                              row.most_channel_error)
                        << "texel " << i << " channel " << c;
                }
            }
        }
    }
}

TEST(DxtBlock, AlphaEncodesWithinItsFormatsStep) {
    // A ramp of alpha over an opaque grey: DXT3's 4 bits round to the nearest 17th, DXT5's
    // eight values between the ramp's ends come within half of a seventh of its span.
    Tile tile{};
    for (int i = 0; i < 16; ++i) fill(tile, i, 128, 128, 128, 17 * i);
    const std::pair<TextureFormat, int> bounds[] = {{TextureFormat::Dxt3, 8},
                                                    {TextureFormat::Dxt5, 19}};
    for (const auto& [format, most] : bounds) {
        std::vector<unsigned char> block(dxt_block_bytes(format));
        encode_dxt_block(format, tile, block.data());
        Tile decoded{};
        decode_dxt_block(format, block.data(), decoded);
        for (int i = 0; i < 16; ++i) {
            EXPECT_LE(std::abs(decoded[4 * i + 3] - 17 * i), most) << "texel " << i;
        }
    }
}

}  // namespace
