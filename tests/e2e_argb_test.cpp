// 32-bit ARGB textures through BMP files, every texel's bytes swapped in pairs.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

class Argb : public ToolTest {};

TEST_F(Argb, TexelBytesAreSwappedInBothDirections) {
    // Four bytes of padding put the texel at offset 4, the offset in the cfg line; neither "pad!"
    // nor "tail" may reach the BMP.
    write("a.igb", std::string("pad!") + "\x11\x22\x33\x44" + "tail");
    write("11.bmp", test_images::bmp_header(1, 1));
    write("Texmonger.cfg", "a.igb ragb 1 1 4 .\n");
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.bmp"}).out, decompiled("a.igb", "a.bmp"));
    EXPECT_EQ(read("a.bmp"), test_images::bmp_header(1, 1) + "\x22\x11\x44\x33");

    write("b.bmp", test_images::bmp_header(1, 1) + "\x22\x11\x44\x33");
    write("a.igb", std::string(12, '.'));
    ASSERT_EQ(texmonger({"a.igb", "b.bmp"}).out, compiled("a.igb", "b.bmp"));
    EXPECT_EQ(read("a.igb"), std::string("....") + "\x11\x22\x33\x44" + "....");
}

// A bgra texel is the BMP's own B, G, R, A: its bytes move as they are.
TEST_F(Argb, BgraTexelBytesMoveAsTheyAre) {
    write("a.igb", std::string("pad!") + "\x11\x22\x33\x44\x55\x66\x77\x88" + "tail");
    write("21.bmp", test_images::bmp_header(2, 1));
    write("Texmonger.cfg", "a.igb bgra 2 1 4 .\n");
    ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.bmp"}).out, decompiled("a.igb", "a.bmp"));
    EXPECT_EQ(read("a.bmp"), test_images::bmp_header(2, 1) + "\x11\x22\x33\x44\x55\x66\x77\x88");

    // "more" lies past the two texels and must not spill into the IGB file.
    write("b.bmp", test_images::bmp_header(2, 1) + "\x01\x02\x03\x04\x05\x06\x07\x08" + "more");
    write("a.igb", std::string(16, '.'));
    ASSERT_EQ(texmonger({"a.igb", "b.bmp"}).out, compiled("a.igb", "b.bmp"));
    EXPECT_EQ(read("a.igb"), std::string("....") + "\x01\x02\x03\x04\x05\x06\x07\x08" + "....");
}

struct SizeCase {
    std::string width;
    std::string height;
    // Width times height: 512 x 512 gives 262144 texels, exactly 1 MiB at 4 bytes each, and 513 x
    // 512 runs 2048 bytes over.
    std::size_t texels;
};

// Sizes around the copy's 1 MiB piece, so a piece boundary never splits or drops a texel.
const std::vector<SizeCase> kSizes = {
    {"3", "5", 15},         {"64", "0", 0},         {"512", "512", 262144},
    {"513", "512", 262656}, {"+256", "256", 65536},
};

TEST_F(Argb, DecompileUsesTheTemplatesFirst54BytesAndNeverFlipsRows) {
    const std::string igb = pattern_bytes(4 * 262656 + 200, 2);
    write("a.igb", igb);
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.width + "x" + c.height);
        write("Texmonger.cfg", "a.igb RAGB " + c.width + " " + c.height + " 100 .\n");
        const std::string header = test_images::header_for_line("ragb " + c.width + " " + c.height);
        // Longer than its header: only the header is copied.
        write(c.width + c.height + ".bmp", test_images::headed(header, pattern_bytes(80, 3)));
        write("a.bmp", "BM, an older image");
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.bmp"}).out, decompiled("a.igb", "a.bmp"));
        // With 64 x 0 the expected file is the header alone, so nothing of the older image may
        // remain.
        EXPECT_EQ(read("a.bmp"), header + swapped_texels(igb.substr(100, 4 * c.texels)));
    }
}

TEST_F(Argb, CompileKeepsBytesOutsideTheBlock) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.width + "x" + c.height);
        const std::string bmp = test_images::header_for_line("ragb " + c.width + " " + c.height) +
                                pattern_bytes(4 * 262656 + 9, 5);
        write("a.bmp", bmp);
        // The largest block ends at 33 + 1050624 = 1050657, leaving 267 bytes behind it to check.
        std::string igb = pattern_bytes(4 * 262656 + 300, 6);
        write("a.igb", igb);
        write("Texmonger.cfg", "a.igb ragb " + c.width + " " + c.height + " 33 .\n");
        const std::string old = igb;
        igb.replace(33, 4 * c.texels, swapped_texels(bmp.substr(54, 4 * c.texels)));
        // The 64 x 0 case replaces nothing, so the report expected is the one for an unchanged
        // file.
        ASSERT_EQ(texmonger({"a.igb", "a.bmp"}).out, compile_report("a.igb", "a.bmp", igb != old));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

}  // namespace
}  // namespace e2e
