// The lines and notes of images that the sample files do not hold: mipmap chains that a
// line cannot follow to their end, and palettes that no ps2 line takes.
#include "templates/igb_lines.h"

#include <gtest/gtest.h>

namespace {

IgbImageFacts dxt5(std::uint32_t side, std::uint64_t offset, std::uint32_t bytes) {
    IgbImageFacts image;
    image.width = side;
    image.height = side;
    image.pixel_format = 16;
    image.texels = {true, offset, bytes};
    return image;
}

TEST(IgbLines, AChainStopsAtTheFirstLevelThatALineCannotMoveWhole) {
    IgbListing listing;
    IgbPicture chain;
    chain.base = dxt5(8, 1000, 64);
    chain.levels = {dxt5(4, 900, 16), dxt5(2, 880, 16), dxt5(1, 860, 16)};
    IgbPicture skipping;
    skipping.base = dxt5(16, 2000, 256);
    skipping.levels = {dxt5(4, 1900, 16)};
    listing.pictures = {chain, skipping};
    const FoundImages found = lines_of_pictures("a.igb", listing);
    ASSERT_EQ(found.lines.size(), 2u);
    EXPECT_EQ(found.lines[0].fields, (std::vector<std::uint64_t>{8, 8, 1000, 4, 4, 900}));
    EXPECT_EQ(found.lines[1].fields, (std::vector<std::uint64_t>{16, 16, 2000}));
    EXPECT_EQ(found.notes,
              (std::vector<std::string>{
                  "a.igb: image 1 (8 x 8): mipmap level 2 (2 x 2) is smaller than one 4 x 4 "
                  "block, so Texmonger would move only part of it; the line lists the levels "
                  "before it",
                  "a.igb: image 2 (16 x 16): mipmap level 1 (4 x 4) is not the level before "
                  "halved; the line lists the levels before it"}));
}

TEST(IgbLines, IndexedImagesWithoutA256EntryPaletteGetNotes) {
    IgbListing listing;
    IgbPicture indexed;
    indexed.base.width = 16;
    indexed.base.height = 16;
    indexed.base.pixel_format = 0x10000;
    indexed.base.texels = {true, 100, 256};
    IgbPicture small_palette = indexed;
    small_palette.base.has_palette = true;
    small_palette.base.palette_entries = 16;
    small_palette.base.palette_entry_bytes = 4;
    IgbPicture short_block = small_palette;
    short_block.base.palette_entries = 256;
    short_block.base.palette = {true, 10, 512};
    listing.pictures = {indexed, small_palette, short_block};
    const FoundImages found = lines_of_pictures("a.igb", listing);
    EXPECT_TRUE(found.lines.empty());
    EXPECT_EQ(found.notes,
              (std::vector<std::string>{
                  "a.igb: image 1 (16 x 16) is 8-bit indexed without a palette; no "
                  "Texmonger.cfg line moves it",
                  "a.igb: image 2 (16 x 16) is 8-bit indexed with a palette of 16 entries of 4 "
                  "bytes; no Texmonger.cfg line moves it",
                  "a.igb: image 3 (16 x 16) has a palette block of 512 bytes where 256 entries "
                  "of 4 bytes need 1024"}));
}

}  // namespace
