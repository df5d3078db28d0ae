#include "formats/mipmap_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "formats/mipmap_halve.h"
#include "formats/mipmap_resize.h"

namespace {

RgbaImage noise(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
    RgbaImage picture{width, height, std::vector<unsigned char>(std::size_t{4} * width * height)};
    for (unsigned char& byte : picture.texels) {
        seed = seed * 1664525U + 1013904223U;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return picture;
}

// Every texel that a resize of the edited picture makes differently is one that
// changed_below flags, and the flags stay near the edit: for halvings (Lanczos-3), for odd
// sizes (Catmull-Rom), and through a second resize from the first.
TEST(MipmapChain, ChangedBelowHoldsEveryTexelThatAnEditReaches) {
    struct Row {
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t x;  // the edited 4 x 4 tile of the 64 x 64 level 0
        std::uint32_t y;
    };
    for (const Row row : {Row{32, 32, 28, 28}, Row{16, 16, 0, 0}, Row{24, 40, 60, 32},
                          Row{31, 17, 12, 52}, Row{8, 8, 32, 0}}) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        const RgbaImage before = noise(64, 64, 5);
        RgbaImage after = before;
        for (std::uint32_t y = row.y; y < row.y + 4; ++y) {
            std::memset(&after.texels[4 * (std::size_t{y} * 64 + row.x)], 0x40, 16);
        }
        const ChangedTexels edit = changed_texels(after, before);
        const ChangedTexels flagged = changed_below(edit, row.width, row.height);
        // The level below it, made from this one, as a chain does.
        const std::uint32_t w2 = (row.width + 1) / 2;
        const std::uint32_t h2 = (row.height + 1) / 2;
        const ChangedTexels flagged2 = changed_below(flagged, w2, h2);
        const auto resize = [](const RgbaImage& larger, std::uint32_t w, std::uint32_t h) {
            return 2 * w == larger.width && 2 * h == larger.height ? halved(larger)
                                                                   : resized(larger, w, h);
        };
        const RgbaImage old1 = resize(before, row.width, row.height);
        const RgbaImage new1 = resize(after, row.width, row.height);
        const RgbaImage old2 = resize(old1, w2, h2);
        const RgbaImage new2 = resize(new1, w2, h2);
        std::size_t reached = 0;
        std::size_t count = 0;
        for (std::size_t i = 0; i < flagged.flags.size(); ++i) {
            const bool differs = std::memcmp(&old1.texels[4 * i], &new1.texels[4 * i], 4) != 0;
            if (differs) {
                ++reached;
                EXPECT_EQ(flagged.flags[i], 1) << i;
            }
            count += flagged.flags[i];
        }
        for (std::size_t i = 0; i < flagged2.flags.size(); ++i) {
            if (std::memcmp(&old2.texels[4 * i], &new2.texels[4 * i], 4) != 0) {
                EXPECT_EQ(flagged2.flags[i], 1) << i;
            }
        }
        EXPECT_GT(reached, 0U);
        // Lanczos-3's outer weights are small, so a rim of texels may come out the same.
        EXPECT_LE(count, 4 * reached);
    }
}

TEST(MipmapChain, EachLevelIsMadeFromTheSmallestAtLeastTwiceItsSize) {
    const std::vector<LevelSize> made = {{256, 256}, {128, 128}, {64, 32}};
    EXPECT_EQ(source_level(made, 128, 128), 0U);
    EXPECT_EQ(source_level(made, 64, 64), 1U);
    EXPECT_EQ(source_level(made, 32, 16), 2U);
    EXPECT_EQ(source_level(made, 32, 32), 1U);  // 64 x 32 is not twice as high
    EXPECT_EQ(source_level(made, 300, 300), 0U);
}

}  // namespace
