// PS2 palettized textures: a 1024-byte palette and one index byte per texel.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

// Runs the tool both ways on palettized lines and compares whole files with strings built by hand.
// An image is a 128-byte header, 1024 bytes of palette and then the indices, while in the IGB file
// palette and indices lie at separate offsets, in either order.
class Ps2 : public ToolTest {};

struct Ps2Case {
    std::string fields;  // width height palette_offset texture_offset, as written
    // Width and height as typed, so a leading plus stays in the name; empty in the Compile cases,
    // which write no template.
    std::string templ;
    std::size_t palette_offset;
    std::size_t texture_offset;
    std::size_t indices;
};

TEST_F(Ps2, DecompileCopiesPaletteThenIndices) {
    const std::vector<Ps2Case> cases = {
        {"256 256 128 1152 .", "256256.dds", 128, 1152, 65536},
        {"128 64 5000 100 .", "12864.dds", 5000, 100, 8192},  // palette above the indices
        {"0 64 10 0 .", "064.dds", 10, 0, 0},
        {"+128 128 64 2000 9 9", "+128128.dds", 64, 2000, 16384},
        {"3 5 300 40 .", "35.dds", 300, 40, 15},
    };
    std::string igb = pattern_bytes(80000, 1);
    igb.replace(128, 1024, test_images::all_values_palette());
    write("a.igb", igb);
    for (const Ps2Case& c : cases) {
        SCOPED_TRACE(c.fields);
        write("Texmonger.cfg", "a.igb ps2 " + c.fields + "\n");
        const std::string templ = test_images::headed(
            test_images::header_for_line("ps2 " + c.fields), pattern_bytes(200, 2));
        write(c.templ, templ);
        // ASSERT, because a.dds stays from the case before and a failed run would have that old
        // image checked.
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
        const std::string image = read("a.dds");
        ASSERT_EQ(image.size(), 1152 + c.indices);
        // The template is 200 bytes long, but only its first 128 reach the image.
        EXPECT_EQ(image, templ.substr(0, 128) + igb.substr(c.palette_offset, 1024) +
                             igb.substr(c.texture_offset, c.indices));
    }
    EXPECT_EQ(read("a.igb"), igb);
}

TEST_F(Ps2, CompileWritesPaletteThenIndicesSoIndicesWinWhereTheyOverlap) {
    const std::vector<Ps2Case> cases = {
        {"256 256 128 1152 .", "", 128, 1152, 65536},
        {"128 64 70000 3000 .", "", 70000, 3000, 8192},
        {"16 16 1000 1500 .", "", 1000, 1500, 256},  // indices overwrite the palette's tail
        {"16 16 1100 1000 .", "", 1100, 1000, 256},  // the palette's head is overwritten
        {"0 0 50 10 .", "", 50, 10, 0},
    };
    // Seven bytes more than the largest case uses; they must not reach the IGB file.
    std::string dds = pattern_bytes(1152 + 65536 + 7, 3);
    dds.replace(128, 1024, test_images::all_values_palette());
    for (const Ps2Case& c : cases) {
        SCOPED_TRACE(c.fields);
        write("a.dds", test_images::headed(test_images::header_for_line("ps2 " + c.fields), dds));
        std::string igb = pattern_bytes(100000, 4);
        write("a.igb", igb);
        write("Texmonger.cfg", "a.igb PS2 " + c.fields + "\n");
        ASSERT_EQ(texmonger({"a.igb", "a.dds"}).out, compiled("a.igb", "a.dds"));
        // Same order as the tool: with the palette at 1100 and 256 indices at 1000, bytes 1100 to
        // 1255 end up as indices.
        igb.replace(c.palette_offset, 1024, dds.substr(128, 1024));
        igb.replace(c.texture_offset, c.indices, dds.substr(1152, c.indices));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

}  // namespace
}  // namespace e2e
