#include "formats/bc_cluster_fit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "formats/bc_blocks.h"

namespace {

// Tiles of real textures where the refit alone left about twice the squared error of
// ImageMagick's cluster fit: a soft green-white ramp, a pale blue highlight, dark red specks,
// and a run of greys beside three black texels (which the greys fit best at two thirds of an
// endpoint, black being the other).
struct CoarseTile {
    const char* name;
    std::array<std::array<int, 3>, 16> texels;
    int refit_error;    // what the refit alone left
    int cluster_error;  // ImageMagick's cluster fit
};

const CoarseTile kTiles[] = {
    {"green ramp",
     {{{96, 255, 96},
       {93, 255, 93},
       {90, 255, 90},
       {86, 255, 86},
       {87, 255, 87},
       {84, 255, 84},
       {81, 255, 81},
       {77, 255, 77},
       {78, 255, 78},
       {76, 255, 76},
       {71, 255, 71},
       {69, 255, 69},
       {68, 255, 68},
       {67, 255, 67},
       {64, 255, 64},
       {60, 255, 60}}},
     578,
     298},
    {"blue highlight",
     {{{231, 241, 247},
       {250, 252, 253},
       {255, 255, 255},
       {255, 255, 255},
       {209, 228, 240},
       {218, 233, 243},
       {241, 247, 250},
       {255, 255, 255},
       {212, 229, 241},
       {211, 229, 241},
       {215, 231, 242},
       {233, 242, 248},
       {213, 230, 241},
       {213, 230, 242},
       {213, 230, 241},
       {217, 232, 243}}},
     581,
     288},
    {"red specks",
     {{{0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {37, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {0, 0, 0},
       {41, 0, 0},
       {41, 0, 0},
       {41, 0, 0},
       {0, 0, 0},
       {40, 0, 0},
       {39, 0, 0},
       {47, 0, 0},
       {46, 0, 0}}},
     343,
     82},
    {"greys beside black",
     {{{126, 126, 134},
       {129, 129, 137},
       {135, 132, 143},
       {128, 125, 136},
       {126, 126, 134},
       {126, 126, 134},
       {131, 128, 139},
       {127, 124, 135},
       {0, 0, 0},
       {125, 125, 133},
       {128, 126, 137},
       {126, 124, 135},
       {0, 0, 0},
       {0, 0, 0},
       {126, 124, 135},
       {126, 124, 135}}},
     708,
     292},
};

void tile_of(const CoarseTile& coarse, Tile& tile) {
    for (std::size_t i = 0; i < 16; ++i) {
        for (std::size_t c = 0; c < 3; ++c) {
            tile[4 * i + c] = static_cast<unsigned char>(coarse.texels[i][c]);
        }
        tile[4 * i + 3] = 255;
    }
}

int squared_rgb_error(const Tile& a, const Tile& b) {
    int sum = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        if (i % 4 == 3) continue;
        const int d = a[i] - b[i];
        sum += d * d;
    }
    return sum;
}

// The whole encoder, DXT1 and the colour half of DXT5, now comes within an eighth of the
// cluster fit on each tile, and well below the refit alone.
TEST(BcClusterFit, CoarseTilesComeAsNearAsAClusterFit) {
    for (const CoarseTile& coarse : kTiles) {
        Tile tile{};
        tile_of(coarse, tile);
        for (const TextureFormat format : {TextureFormat::Dxt1, TextureFormat::Dxt5}) {
            unsigned char block[16] = {};
            Tile decoded{};
            encode_dxt_block(format, tile, block);
            decode_dxt_block(format, block, decoded);
            const int error = squared_rgb_error(tile, decoded);
            EXPECT_LE(error, coarse.cluster_error * 9 / 8) << coarse.name;
            EXPECT_LE(error, coarse.refit_error * 3 / 5) << coarse.name;
        }
    }
}

// From the fast encode's own start, or from a poor one (every texel at the nearer of the
// tile's darkest and lightest colours), the fit never ends worse than it started, its
// error is the one its block decodes to, and it keeps the four-colour order.
TEST(BcClusterFit, NeverWorseThanItsStartAndHonestAboutItsError) {
    for (const CoarseTile& coarse : kTiles) {
        Tile tile{};
        tile_of(coarse, tile);
        const ColourBlock starts[] = {
            refit(tile, nearest_fit(tile, 0xFFFF, 0x0000, 4, 0), 4, 0),
            nearest_fit(tile, 0xFFFF, 0x0000, 4, 0),
        };
        for (const ColourBlock& start : starts) {
            const ColourBlock fitted = cluster_fit(tile, start, 4, 0);
            EXPECT_LE(fitted.error, start.error) << coarse.name;
            EXPECT_GT(fitted.first, fitted.second) << coarse.name;
            const ColourBlock again = nearest_fit(tile, fitted.first, fitted.second, 4, 0);
            EXPECT_EQ(again.error, fitted.error) << coarse.name;
        }
    }
}

// DXT1 tiles that its three-colour mode fits best, once endpoints are made for it: a dark red
// ramp that the four-colour grid rounds poorly (four colours leave 260), and a cut-out pale
// highlight (texels of alpha 0 at the bottom left) whose endpoints from stb_dxt and the refit
// left 415. Transparent texels keep index 3 and no opaque texel takes it.
struct ThreeColourTile {
    const char* name;
    std::array<std::array<int, 4>, 16> texels;
    int refit_error;  // what the four colours or the refit alone left
    int bound;        // what the fit leaves, with a margin
};

const ThreeColourTile kThreeColourTiles[] = {
    {"dark red ramp",
     {{{4, 0, 0, 255},
       {4, 0, 0, 255},
       {4, 0, 0, 255},
       {4, 0, 0, 255},
       {10, 0, 0, 255},
       {10, 0, 0, 255},
       {10, 0, 0, 255},
       {10, 0, 0, 255},
       {29, 0, 0, 255},
       {29, 0, 0, 255},
       {29, 0, 0, 255},
       {29, 0, 0, 255},
       {47, 0, 0, 255},
       {47, 0, 0, 255},
       {47, 0, 0, 255},
       {47, 0, 0, 255}}},
     260,
     110},
    {"cut-out highlight",
     {{{237, 249, 255, 255},
       {238, 249, 255, 255},
       {238, 249, 255, 255},
       {238, 249, 255, 255},
       {232, 247, 255, 255},
       {241, 250, 255, 255},
       {244, 251, 255, 255},
       {243, 251, 255, 255},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {208, 239, 255, 255},
       {224, 245, 255, 255},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0}}},
     415,
     165},
};

TEST(BcClusterFit, ThreeColourTilesGetEndpointsOfTheirOwn) {
    for (const ThreeColourTile& three : kThreeColourTiles) {
        Tile tile{};
        for (std::size_t i = 0; i < 16; ++i) {
            for (std::size_t c = 0; c < 4; ++c) {
                tile[4 * i + c] = static_cast<unsigned char>(three.texels[i][c]);
            }
        }
        unsigned char block[8] = {};
        Tile decoded{};
        encode_dxt_block(TextureFormat::Dxt1, tile, block);
        decode_dxt_block(TextureFormat::Dxt1, block, decoded);
        EXPECT_LE(squared_rgb_error(tile, decoded), three.bound) << three.name;
        EXPECT_LE(three.bound, three.refit_error * 3 / 5) << three.name;
        // The three-colour mode: the first endpoint not above the second.
        EXPECT_LE(block[0] | block[1] << 8, block[2] | block[3] << 8) << three.name;
        const std::uint32_t indices = static_cast<std::uint32_t>(
            block[4] | block[5] << 8 | block[6] << 16 | static_cast<unsigned>(block[7]) << 24);
        for (std::size_t i = 0; i < 16; ++i) {
            const bool transparent = three.texels[i][3] == 0;
            EXPECT_EQ((indices >> (2 * i) & 3U) == 3U, transparent) << three.name << " texel " << i;
            EXPECT_EQ(decoded[4 * i + 3], transparent ? 0 : 255) << three.name << " texel " << i;
        }
    }
}

}  // namespace
