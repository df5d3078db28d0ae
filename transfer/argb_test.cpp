#include "transfer/argb.h"

#include <gtest/gtest.h>

#include "transfer/copy_block.h"

namespace {

TEST(SwapTexelBytes, SwapsEachPairAndUndoesItself) {
    unsigned char texel[4] = {0x11, 0x22, 0x33, 0x44};
    swap_texel_bytes(texel);
    EXPECT_EQ(std::vector<unsigned char>(texel, texel + 4),
              (std::vector<unsigned char>{0x22, 0x11, 0x44, 0x33}));
    swap_texel_bytes(texel);
    EXPECT_EQ(std::vector<unsigned char>(texel, texel + 4),
              (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44}));
}

}  // namespace
