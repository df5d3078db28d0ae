#include "transfer/argb.h"

#include <gtest/gtest.h>

#include "formats/uncompressed_texels.h"
#include "table/field_parse.h"
#include "transfer/copy_block.h"

namespace {

using F = TextureFormat;

// One block of the whole texture, and whether its texels are swapped on the way: only ragb's
// G, B, A, R differ from the BMP's own B, G, R (A) order.
TEST(ArgbBlocks, OneBlockOfTheTextureSwappedOnlyForRagb) {
    struct Case {  // 8 x 4 texels of 4 or 3 bytes
        F format;
        std::uint64_t count;
        TexelOrder order;
    };
    const Case cases[] = {{F::Ragb, 128, TexelOrder::Swapped},
                          {F::Bgra, 128, TexelOrder::Kept},
                          {F::Bgr, 96, TexelOrder::Kept}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const std::vector<TextureBlock> blocks =
            argb_blocks(parse_triples(c.format, "8 4 96 .").entry);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].igb_offset, 96u);
        EXPECT_EQ(blocks[0].image_offset, 0u);
        EXPECT_EQ(blocks[0].count, c.count);
        EXPECT_EQ(blocks[0].order, c.order);
    }
}

// The byte route's swap and the PNG route's picture read a ragb texel the same way: stored
// G, B, A, R, the BMP gets B, G, R, A and the picture R, G, B, A.
TEST(ArgbBlocks, TheSwapAndTheRagbRowAgree) {
    const std::vector<unsigned char> stored = {0x11, 0x22, 0x33, 0x44};  // G B A R
    unsigned char texel[4] = {0x11, 0x22, 0x33, 0x44};
    swap_texel_bytes(texel);
    EXPECT_EQ(std::vector<unsigned char>(texel, texel + 4),
              (std::vector<unsigned char>{0x22, 0x11, 0x44, 0x33}));  // B G R A
    EXPECT_EQ(uncompressed_picture(F::Ragb, 1, 1, std::vector<unsigned char>(stored)).texels,
              (std::vector<unsigned char>{0x44, 0x11, 0x22, 0x33}));  // R G B A
    EXPECT_EQ(uncompressed_picture(F::Bgra, 1, 1, {texel, texel + 4}).texels,
              (std::vector<unsigned char>{0x44, 0x11, 0x22, 0x33}));
    swap_texel_bytes(texel);
    EXPECT_EQ(std::vector<unsigned char>(texel, texel + 4), stored);  // it undoes itself
}

}  // namespace
