// The lines and notes of images that the sample files do not hold: mipmap chains of every
// shape, levels whose blocks are not whole, and palettes that no ps2 line takes.
#include "templates/igb_lines.h"

#include <gtest/gtest.h>

namespace {

// Format 16 makes a dxt5 image, of 16 bytes a block; the tests pass 13 or 14 for dxt1, of 8 bytes
// a block. The texel block is marked present, so only its size and place can be at fault.
IgbImageFacts dxt(std::uint32_t width, std::uint32_t height, std::uint64_t offset,
                  std::uint32_t bytes, std::uint32_t format = 16) {
    IgbImageFacts image;
    image.width = width;
    image.height = height;
    image.pixel_format = format;
    image.texels = {true, offset, bytes};
    return image;
}

// `levels` starts at mipmap level 1; `base` is level 0.
IgbPicture chain(const IgbImageFacts& base, std::vector<IgbImageFacts> levels) {
    IgbPicture picture;
    picture.base = base;
    picture.levels = std::move(levels);
    return picture;
}

// Levels below 4 x 4 are whole blocks, and a side that reaches 1 stays there; a chain stops
// at the first level that a line cannot take, with a note.
TEST(IgbLines, AChainListsEveryLevelALineCanTakeAndStopsAtTheFirstItCannot) {
    IgbListing listing;
    // In order: a full square chain; a flat one whose height stays 1 while its width still
    // shrinks; a tall one that reaches width 1 too early; one that skips 8 x 8; one whose level
    // has 4 bytes instead of a whole block; one with a second 1 x 1 level; and one that changes
    // from format 14 to 15. Image 7 also shows odd sides: 6 halves to 3, and 3 to 1.
    listing.pictures = {
        chain(dxt(8, 8, 1000, 64), {dxt(4, 4, 900, 16), dxt(2, 2, 880, 16), dxt(1, 1, 860, 16)}),
        chain(dxt(8, 2, 3000, 16, 13),
              {dxt(4, 1, 2990, 8, 13), dxt(2, 1, 2980, 8, 13), dxt(1, 1, 2970, 8, 13)}),
        chain(dxt(2, 8, 4000, 32), {dxt(1, 4, 3980, 16), dxt(1, 2, 3960, 16), dxt(1, 1, 3940, 16)}),
        chain(dxt(16, 16, 2000, 256), {dxt(4, 4, 1900, 16)}),
        chain(dxt(4, 4, 5000, 16), {dxt(2, 2, 4990, 4)}),
        chain(dxt(2, 2, 6000, 16), {dxt(1, 1, 5990, 16), dxt(1, 1, 5980, 16)}),
        chain(dxt(6, 6, 7000, 32, 14), {dxt(3, 3, 6990, 8, 14), dxt(1, 1, 6980, 8, 15)}),
    };
    const FoundImages found = lines_of_pictures("a.igb", listing);
    std::vector<std::vector<std::uint64_t>> fields;
    for (const FoundLine& line : found.lines) fields.push_back(line.fields);
    // Every image keeps a line, as each base is sound. Image 3 lists 1 x 4 but not 1 x 2, which
    // has the same width; images 4 and 5 are left with their base alone.
    EXPECT_EQ(fields, (std::vector<std::vector<std::uint64_t>>{
                          {8, 8, 1000, 4, 4, 900, 2, 2, 880, 1, 1, 860},
                          {8, 2, 3000, 4, 1, 2990, 2, 1, 2980, 1, 1, 2970},
                          {2, 8, 4000, 1, 4, 3980},
                          {16, 16, 2000},
                          {4, 4, 5000},
                          {2, 2, 6000, 1, 1, 5990},
                          {6, 6, 7000, 3, 3, 6990}}));
    // lines[1] is image 2, since no image before it lost its line. Its offsets are the last number
    // of each width, height, offset triple.
    EXPECT_EQ(found.lines[1].keyword, "dxt1");
    EXPECT_EQ(found.lines[1].offsets, (std::vector<std::uint64_t>{3000, 2990, 2980, 2970}));
    const std::string before = "; the line lists the levels before it";
    // Images 1 and 2 are listed whole and so give no note; each of the others stops once and gives
    // exactly one.
    EXPECT_EQ(
        found.notes,
        (std::vector<std::string>{
            "a.igb: image 3 (2 x 8): mipmap level 2 (1 x 2) has the width of the level "
            "before, so no Texmonger.cfg line can list it" +
                before,
            "a.igb: image 4 (16 x 16): mipmap level 1 (4 x 4) is not the level before "
            "halved" +
                before,
            "a.igb: image 5 (4 x 4): mipmap level 1 (2 x 2) has a texel block of 4 bytes "
            "where 2 x 2 dxt5 needs 16" +
                before,
            "a.igb: image 6 (2 x 2): mipmap level 2 (1 x 1) is not the level before "
            "halved" +
                before,
            "a.igb: image 7 (6 x 6): mipmap level 2 (1 x 1) is of another pixel format" + before}));
}

// A texture of one level below 4 x 4 is one whole block too.
TEST(IgbLines, ALevelZeroBelowOneBlockNeedsAWholeBlock) {
    IgbListing listing;
    // Both images need one dxt1 block of 8 bytes. The first has it; the second has 2 bytes, and a
    // fault in level 0 costs the image its whole line, not just its levels.
    listing.pictures = {chain(dxt(2, 2, 100, 8, 13), {}), chain(dxt(1, 1, 200, 2, 13), {})};
    const FoundImages found = lines_of_pictures("a.igb", listing);
    // Must be an ASSERT: lines[0] is read next, which is undefined when the list is empty.
    ASSERT_EQ(found.lines.size(), 1u);
    EXPECT_EQ(found.lines[0].fields, (std::vector<std::uint64_t>{2, 2, 100}));
    EXPECT_EQ(found.notes, (std::vector<std::string>{
                               "a.igb: image 2 (1 x 1) has a texel block of 2 bytes where 1 x 1 "
                               "dxt1 needs 8"}));
}

// Each image mends the fault of the one before it, so that the three fail at successive checks of
// palette_fault.
TEST(IgbLines, IndexedImagesWithoutA256EntryPaletteGetNotes) {
    IgbListing listing;
    IgbPicture indexed;
    indexed.base.width = 16;
    indexed.base.height = 16;
    indexed.base.pixel_format = 0x10000;
    // Not reached by any check here: the palette is judged first, and all three images fail there.
    indexed.base.texels = {true, 100, 256};
    IgbPicture small_palette = indexed;
    small_palette.base.has_palette = true;
    small_palette.base.palette_entries = 16;
    small_palette.base.palette_entry_bytes = 4;
    IgbPicture short_block = small_palette;
    // With 256 entries of 4 bytes the shape now passes, and the 512-byte block is what fails.
    short_block.base.palette_entries = 256;
    short_block.base.palette = {true, 10, 512};
    listing.pictures = {indexed, small_palette, short_block};
    const FoundImages found = lines_of_pictures("a.igb", listing);
    EXPECT_TRUE(found.lines.empty());
    // The third note has no "no Texmonger.cfg line moves it" ending, because line_of adds that
    // only to faults that begin with "is 8-bit".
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
