#include "transfer/argb.h"

#include <gtest/gtest.h>

#include "table/field_parse.h"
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

TEST(BmpTemplateName, UsesTheFieldTexts) {
    EXPECT_EQ(bmp_template_name(parse_triples(TextureFormat::Ragb, "0256 128 0 .").entry),
              "0256128.bmp");
}

}  // namespace
