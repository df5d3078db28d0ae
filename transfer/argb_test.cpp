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

TEST(SwapTexelBuffer, SwapsEveryWholeTexelAsSwapTexelBytesDoes) {
    std::vector<unsigned char> bytes(4 * 300 + 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> expected = bytes;
    for (std::size_t i = 0; i + 4 <= expected.size(); i += 4) swap_texel_bytes(&expected[i]);
    swap_texel_buffer(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, expected);  // the 3 bytes of no whole texel stay as they were
}

TEST(BmpTemplateName, UsesTheFieldTexts) {
    EXPECT_EQ(bmp_template_name(parse_triples(TextureFormat::Ragb, "0256 128 0 .").entry),
              "0256128.bmp");
}

}  // namespace
