#include "transfer/argb.h"

#include <gtest/gtest.h>

#include "table/field_parse.h"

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

TEST(SwapTexelBuffer, SwapsEveryWholeTexel) {
    unsigned char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    swap_texel_buffer(bytes, sizeof bytes);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 10),
              (std::vector<unsigned char>{2, 1, 4, 3, 6, 5, 8, 7, 9, 10}));
}

TEST(BmpTemplateName, UsesTheFieldTexts) {
    EXPECT_EQ(bmp_template_name(parse_triples(TextureFormat::Ragb, "0256 128 0 .").entry),
              "0256128.bmp");
}

}  // namespace
