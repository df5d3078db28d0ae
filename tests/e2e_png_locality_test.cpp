// A PNG Compile of a dxt chain: an edit of level 0 reaches only the blocks of each further
// level whose filter footprint holds it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/png_pictures.h"

namespace e2e {
namespace {

constexpr std::size_t kAt = 64;  // where the chain starts in its IGB file

struct Level {
    std::uint32_t side;
    std::size_t offset;  // from kAt
};

// A 64 x 64 DXT1 chain down to 4 x 4, 8 bytes a block.
const std::vector<Level> kChain = {{64, 0}, {32, 2048}, {16, 2560}, {8, 2688}, {4, 2720}};
constexpr std::size_t kChainBytes = 2728;

std::string chain_line() {
    std::string line = "g.igb dxt1";
    for (const Level& level : kChain) {
        line += " " + std::to_string(level.side) + " " + std::to_string(level.side) + " " +
                std::to_string(kAt + level.offset);
    }
    return line + " . x.png\n";
}

struct TileCase {
    std::string name;
    std::uint32_t x;  // the painted 4 x 4 tile's first texel
    std::uint32_t y;
    std::vector<std::size_t> most;  // the most blocks that may change on each level
};

class PngLocality : public ToolTest, public ::testing::WithParamInterface<TileCase> {};

// The painted tile reaches a texel of level k whose own texel range, scaled to level 0,
// comes within this many level-k texels of it: Lanczos-3 reads three texels either side at
// each halving, which adds up to less than six.
constexpr std::int64_t kReach = 6;

bool may_change(const TileCase& tile, std::uint32_t side, std::size_t block) {
    const std::int64_t scale = 64 / side;
    const std::int64_t across = side / 4;
    const std::int64_t bx = static_cast<std::int64_t>(block) % across;
    const std::int64_t by = static_cast<std::int64_t>(block) / across;
    const auto near = [&](std::int64_t painted, std::int64_t b) {
        const std::int64_t low = painted / scale - kReach;
        const std::int64_t high = (painted + 3) / scale + kReach;
        return 4 * b + 3 >= low && 4 * b <= high;
    };
    return near(tile.x, bx) && near(tile.y, by);
}

TEST_P(PngLocality, APaintedTileChangesOnlyTheBlocksWhoseFootprintHoldsIt) {
    const TileCase& tile = GetParam();
    write("Texmonger.cfg", chain_line());
    const std::string before = pattern_bytes(kAt, 9) + pattern_bytes(kChainBytes, 3);
    write("g.igb", before);
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
    RgbaImage picture = test_png::picture_of(read("x.png"));
    test_png::paint(picture, tile.x, tile.y, tile.x + 4, tile.y + 4, 0x00FF00FF);
    write("x.png", test_png::png_of(picture));
    ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
    const std::string after = read("g.igb");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, kAt), before.substr(0, kAt));
    for (const Level& level : kChain) {
        const std::size_t blocks = std::size_t{level.side / 4} * (level.side / 4);
        std::size_t changed = 0;
        for (std::size_t b = 0; b < blocks; ++b) {
            const std::size_t at = kAt + level.offset + 8 * b;
            if (after.compare(at, 8, before, at, 8) == 0) continue;
            ++changed;
            EXPECT_TRUE(may_change(tile, level.side, b)) << level.side << " block " << b;
        }
        EXPECT_GT(changed, 0U) << level.side;
        EXPECT_LE(changed, tile.most[static_cast<std::size_t>(&level - kChain.data())])
            << level.side;
    }
}

INSTANTIATE_TEST_SUITE_P(Tiles, PngLocality,
                         // Lanczos-3 reaches three texels either side at each halving, so
                         // a tile reaches the blocks around the one above it.
                         ::testing::Values(TileCase{"corner", 0, 0, {1, 4, 4, 4, 1}},
                                           TileCase{"edge", 32, 0, {1, 6, 6, 4, 1}},
                                           TileCase{"middle", 28, 28, {1, 9, 9, 4, 1}}),
                         [](const ::testing::TestParamInfo<TileCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace e2e
