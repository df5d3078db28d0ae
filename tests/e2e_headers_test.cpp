// Real DDS and BMP headers: the texels are where the header says, a template's whole header
// is copied, and a ps2 palette that lost its alpha is pointed out.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

using test_images::bmp;
using test_images::dds;

const std::vector<std::uint32_t> kBgra = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

struct CompileCase {
    const char* what;
    std::string cfg;
    std::string header;  // the image's, followed by the data
    std::string image;
    // Where each run of data bytes lands in the IGB file: offset, count, swapped.
    std::vector<std::tuple<std::size_t, std::size_t, bool>> lands;
};

class Headers : public ToolTest {};

TEST_F(Headers, CompileTakesTheDataFromWhereTheHeaderSaysItStarts) {
    const CompileCase cases[] = {
        {"DX10 with a mipmap",
         "a.igb dxt1 16 16 0 8 8 500 .",
         dds(0x4, "DX10", 16, 16, 71, 148),
         "x.dds",
         {{0, 128, false}, {500, 32, false}}},
        {"DXT5 behind a plain header",
         "a.igb dxt5 8 8 40 .",
         dds(0x4, "DXT5", 8, 8, 0, 128),
         "x.dds",
         {{40, 64, false}}},
        {"BMP with texels at 70",
         "a.igb ragb 4 2 100 .",
         bmp(56, 70, 4, 2, 32, 3, kBgra, 70),
         "x.bmp",
         {{100, 32, true}}},
        {"BMP with texels at 138",
         "a.igb ragb 4 2 100 .",
         bmp(124, 138, 4, 2, 32, 3, kBgra, 138),
         "x.bmp",
         {{100, 32, true}}},
        {"BMP BI_RGB with texels after a gap",
         "a.igb ragb 4 2 7 .",
         bmp(40, 60, 4, 2, 32, 0, {}, 60),
         "x.bmp",
         {{7, 32, true}}},
    };
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = pattern_bytes(200, 5);
        std::string igb = pattern_bytes(1000, 6);
        write("Texmonger.cfg", c.cfg + "\n");
        write("a.igb", igb);
        write(c.image, c.header + data);
        ASSERT_EQ(texmonger({"a.igb", c.image}).out, compiled("a.igb", c.image));
        std::size_t taken = 0;
        for (const auto& [offset, count, swap] : c.lands) {
            const std::string bytes = data.substr(taken, count);
            igb.replace(offset, count, swap ? swapped_texels(bytes) : bytes);
            taken += count;
        }
        EXPECT_EQ(read("a.igb"), igb);
    }
}

TEST_F(Headers, DecompileCopiesATemplatesWholeHeader) {
    struct Case {
        const char* what;
        std::string cfg;
        std::string template_name;
        std::string header;
        std::size_t texel_bytes;
        bool swap;
    };
    const Case cases[] = {
        {"DX10", "a.igb dxt1 8 8 16 .", "88dxt1.dds", dds(0x4, "DX10", 8, 8, 71, 148), 32, false},
        {"V4 BMP", "a.igb ragb 4 2 16 .", "42.bmp", bmp(108, 122, 4, 2, 32, 3, kBgra, 122), 32,
         true},
        {"BMP with a gap before its texels", "a.igb ragb 4 2 16 .", "42.bmp",
         bmp(40, 60, 4, 2, 32, 0, {}, 60), 32, true},
    };
    const std::string igb = pattern_bytes(200, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Texmonger.cfg", c.cfg + "\n");
        write("a.igb", igb);
        write(c.template_name, c.header + "bytes after the header are not copied");
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "out"}).out, decompiled("a.igb", "out"));
        const std::string texels = igb.substr(16, c.texel_bytes);
        EXPECT_EQ(read("out"), c.header + (c.swap ? swapped_texels(texels) : texels));
    }
}

TEST_F(Headers, Ps2CompileWarnsWhenEveryPaletteAlphaBecameOpaque) {
    const std::string warning =
        "\nWarning: every colour of x.dds's palette has alpha 255, but a.igb's palette had "
        "other alpha values; an image editor may have dropped them\n";
    std::string opaque = pattern_bytes(1024, 8);
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = '\xff';
    std::string one_clear = opaque;
    one_clear[1023] = '\x00';
    const std::string palettized = dds(0x20, "\0\0\0\0", 8, 8, 0, 128);
    struct Case {
        const char* what;
        std::string igb_palette;
        std::string header;
        bool warns;
    };
    const Case cases[] = {
        {"alpha lost", one_clear, palettized, true},
        {"the IGB's palette was opaque already", opaque, palettized, false},
        {"the IGB ends inside its palette", one_clear.substr(0, 1000), palettized, false},
        {"no real header", one_clear, pattern_bytes(128, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Texmonger.cfg", "a.igb ps2 8 8 100 0 .\n");
        write("a.igb", pattern_bytes(100, 10) + c.igb_palette);
        const std::string indices = pattern_bytes(64, 11);
        write("x.dds", c.header + (opaque + indices));
        EXPECT_EQ(texmonger({"a.igb", "x.dds"}).out,
                  (c.warns ? warning : "") + compiled("a.igb", "x.dds"));
        EXPECT_EQ(read("a.igb").substr(100, 1024), opaque);
    }
}

}  // namespace
}  // namespace e2e
