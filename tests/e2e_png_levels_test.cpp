// A Compile from PNG writes every listed mipmap level as whole blocks, those below 4 x 4 and
// those whose sides are not multiples of 4 included, each encoded from its resized picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/mipmap_resize.h"
#include "formats/png_texels.h"
#include "tests/e2e_support.h"
#include "tests/png_pictures.h"

namespace e2e {
namespace {

struct Side {
    std::uint32_t width;
    std::uint32_t height;
};

struct LevelsCase {
    std::string keyword;
    TextureFormat format;
    std::vector<Side> levels;  // level 0 first
};

std::uint64_t whole_blocks(TextureFormat format, Side side) {
    const std::uint64_t unit = format == TextureFormat::Dxt1 ? 8 : 16;
    return (std::uint64_t{side.width} + 3) / 4 * ((std::uint64_t{side.height} + 3) / 4) * unit;
}

// Left half red, right half blue, alpha falling from the top row to the bottom one.
RgbaImage two_halves(Side side) {
    RgbaImage picture{side.width, side.height,
                      std::vector<unsigned char>(std::size_t{4} * side.width * side.height)};
    for (std::uint32_t y = 0; y < side.height; ++y) {
        for (std::uint32_t x = 0; x < side.width; ++x) {
            unsigned char* t = test_png::texel(picture, x, y);
            const bool left = 2 * x < side.width;
            t[0] = left ? 255 : 0;
            t[2] = left ? 0 : 255;
            t[3] = static_cast<unsigned char>(255 - 10 * y);
        }
    }
    return picture;
}

// The mean difference between the two pictures' channels, alpha left out when the format
// keeps none. A block that was not encoded from the picture decodes far from it.
double mean_difference(const RgbaImage& got, const RgbaImage& wanted, TextureFormat format) {
    const int channels = format == TextureFormat::Dxt1 ? 3 : 4;
    double sum = 0;
    for (std::size_t i = 0; i < wanted.texels.size(); i += 4) {
        for (int c = 0; c < channels; ++c)
            sum += std::abs(got.texels[i + c] - wanted.texels[i + c]);
    }
    const auto texels = static_cast<double>(wanted.texels.size()) / 4;
    return sum / (texels * channels);
}

class PngLevels : public ToolTest {};

TEST_F(PngLevels, EveryLevelIsWrittenAsWholeBlocksOfItsResizedPicture) {
    using F = TextureFormat;
    const std::vector<Side> chain8 = {{8, 8}, {4, 4}, {2, 2}, {1, 1}};
    const std::vector<Side> chain6 = {{6, 6}, {3, 3}, {1, 1}};
    const std::vector<Side> tall = {{2, 8}, {1, 4}};
    const LevelsCase cases[] = {
        {"dxt1", F::Dxt1, chain8}, {"dxt3", F::Dxt3, chain8}, {"dxt5", F::Dxt5, chain8},
        {"dxt1", F::Dxt1, chain6}, {"dxt5", F::Dxt5, chain6}, {"dxt3", F::Dxt3, tall},
    };
    constexpr std::size_t kApart = 100;  // level k lies at 100 + 100 k
    for (const LevelsCase& c : cases) {
        std::string line = "g.igb " + c.keyword;
        for (std::size_t k = 0; k < c.levels.size(); ++k) {
            line += " " + std::to_string(c.levels[k].width) + " " +
                    std::to_string(c.levels[k].height) + " " + std::to_string(kApart * (k + 1));
        }
        SCOPED_TRACE(line);
        const std::string before = pattern_bytes(kApart * (c.levels.size() + 1), 7);
        write("g.igb", before);
        write("Texmonger.cfg", line + " .\n");
        const RgbaImage level0 = two_halves(c.levels[0]);
        write("x.png", test_png::png_of(level0));
        ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
        std::string expected = before;  // what no level covers stays as it was
        const std::string after = read("g.igb");
        for (std::size_t k = 0; k < c.levels.size(); ++k) {
            const Side side = c.levels[k];
            const std::size_t at = kApart * (k + 1);
            const auto size = static_cast<std::size_t>(whole_blocks(c.format, side));
            const std::string block = after.substr(at, size);
            EXPECT_NE(block, before.substr(at, size)) << "level " << k;
            expected.replace(at, size, block);
            const RgbaImage decoded =
                dxt_picture(c.format, side.width, side.height,
                            std::vector<unsigned char>(block.begin(), block.end()));
            EXPECT_LT(mean_difference(decoded, resized(level0, side.width, side.height), c.format),
                      24)  // the old bytes decode 50 or more away
                << "level " << k;
        }
        EXPECT_EQ(after, expected);
    }
}

}  // namespace
}  // namespace e2e
