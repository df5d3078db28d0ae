// Real DDS and BMP headers: the texels are where the header says, a template's whole header
// is copied, and a ps2 palette that lost its alpha is pointed out.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

using test_images::bmp;
using test_images::dds;

// Red, green, blue and alpha masks, in the order a BMP bitfields header holds them. Read as
// little-endian numbers, they place blue in the first byte of a texel and alpha in the fourth. The
// BI_RGB cases pass no masks at all.
const std::vector<std::uint32_t> kBgra = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// One image to compile. The test replays `lands` on its own copy of the IGB file and compares that
// with the tool's result.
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
    // The counts follow from the sizes: 16 x 16 dxt1 is 16 blocks of 8 bytes, 128, and its 8 x 8
    // mipmap 4 blocks, 32; 8 x 8 dxt5 is 4 blocks of 16 bytes, 64; a 4 x 2 BMP with 4 bytes a
    // texel is 32. Each header's length differs from its neighbours' or leaves a gap, so a fixed
    // data offset would shift the bytes.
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
        // Longer than any case takes (160 bytes at most), so bytes copied beyond the texture would
        // show up in the IGB file.
        const std::string data = pattern_bytes(200, 5);
        std::string igb = pattern_bytes(1000, 6);
        write("Texmonger.cfg", c.cfg + "\n");
        write("a.igb", igb);
        write(c.image, c.header + data);
        ASSERT_EQ(texmonger({"a.igb", c.image}).out, compiled("a.igb", c.image));
        // The runs are taken one after another from the data: in the DX10 case bytes 0 to 127 go
        // to offset 0, then bytes 128 to 159 to offset 500. The order of `lands` therefore
        // matters.
        std::size_t taken = 0;
        for (const auto& [offset, count, swap] : c.lands) {
            const std::string bytes = data.substr(taken, count);
            igb.replace(offset, count, swap ? swapped_texels(bytes) : bytes);
            taken += count;
        }
        // The whole file is compared, so bytes outside the listed runs must be unchanged too.
        EXPECT_EQ(read("a.igb"), igb);
    }
}

// The template is found by its name, made of the sides and, for a DDS file, the format. The output
// must be its header, byte for byte, followed by the texels from the IGB file; the output's name
// has no extension here.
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
        std::filesystem::remove(path("out"));  // a DDS file is not replaced by a BMP file
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "out"}).out, decompiled("a.igb", "out"));
        // Each cfg line above puts its texture at offset 16.
        const std::string texels = igb.substr(16, c.texel_bytes);
        EXPECT_EQ(read("out"), c.header + (c.swap ? swapped_texels(texels) : texels));
    }
}

// A palette whose entries below `used` have alpha `used_alpha` and the rest `other_alpha`.
std::string palette_with(std::size_t used, char used_alpha, char other_alpha) {
    // The colour bytes stay patterned; only the fourth byte of each 4-byte entry, its alpha, is
    // overwritten below.
    std::string palette = pattern_bytes(1024, 8);
    for (std::size_t entry = 0; entry < 256; ++entry) {
        palette[4 * entry + 3] = entry < used ? used_alpha : other_alpha;
    }
    return palette;
}

// Index bytes that use entries 0 to `entries` - 1.
std::string indices_of(std::size_t entries) {
    // One index byte for each texel of an 8 x 8 texture. `entries` must not be 0, and above 64 not
    // every entry would be reached.
    std::string indices(64, '\0');
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<char>(i % entries);
    return indices;
}

// Judged by the entries the texels use: an editor's padding entries may keep any alpha.
TEST_F(Headers, Ps2CompileWarnsWhenTheColoursInUseLostTheirAlpha) {
    const std::string warning =
        "\nWarning: every colour of x.dds's palette has alpha 255, but a.igb's palette had "
        "other alpha values; an image editor may have dropped them\n";
    const char opaque = '\xff';
    struct Case {
        const char* what;
        std::string igb_palette;
        std::string igb_indices;
        std::string image_palette;
        std::string image_indices;
        bool warns;
    };
    // A warning needs both sides: some entry in use in the IGB file has an alpha other than 255,
    // and all entries in use in the image have 255. Each case changes one side, or puts a
    // misleading alpha in an entry that no texel uses.
    const Case cases[] = {
        {"alpha lost", palette_with(16, '\x80', opaque), indices_of(16),
         palette_with(256, opaque, opaque), indices_of(16), true},
        {"re-indexed to 16 colours, padding entries at alpha 0", palette_with(64, '\x80', opaque),
         indices_of(64), palette_with(16, opaque, '\0'), indices_of(16), true},
        {"a transparent index 0 that no texel uses", palette_with(256, '\x40', '\x40'),
         indices_of(32),
         [&] {
             std::string p = palette_with(256, opaque, opaque);
             // The alpha of entry 0. Every index of this image is 5, so that entry must not count
             // as alpha kept.
             p[3] = '\0';
             return p;
         }(),
         std::string(64, '\x05'), true},
        {"the colours the IGB used were opaque", palette_with(16, opaque, '\0'), indices_of(16),
         palette_with(256, opaque, opaque), indices_of(16), false},
        {"the image keeps some alpha", palette_with(16, '\x80', opaque), indices_of(16),
         palette_with(1, '\x80', opaque), indices_of(16), false},
        // An IGB file that ends inside the texture is refused before any warning.
        {"the IGB ends inside its palette", palette_with(16, '\x80', opaque).substr(0, 1000), "",
         palette_with(256, opaque, opaque), indices_of(16), false},
        {"the IGB ends inside its indices", palette_with(16, '\x80', opaque),
         indices_of(16).substr(0, 20), palette_with(256, opaque, opaque), indices_of(16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The palette lies at 100 and the indices right behind its 1024 bytes, at 1124.
        write("Texmonger.cfg", "a.igb ps2 8 8 100 1124 .\n");
        const std::string igb = pattern_bytes(100, 10) + c.igb_palette + c.igb_indices;
        write("a.igb", igb);
        write("x.dds", test_images::dds_header("ps2", 8, 8) + c.image_palette + c.image_indices);
        const ToolRun run = texmonger({"a.igb", "x.dds"});
        // 100 + 1024 + 64 = 1188 bytes are needed. The two cut files hold 1100 and 1144; they must
        // be refused with their bytes unchanged and no warning printed.
        if (igb.size() < 1188) {
            EXPECT_EQ(run.out, "\na.igb holds " + std::to_string(igb.size()) +
                                   " bytes, but 1188 are needed\nA texture lies inside its IGB "
                                   "file: check the line's offsets\n");
            EXPECT_EQ(read("a.igb"), igb);
            continue;
        }
        // The warning comes before the report and does not stop the Compile: palette and indices
        // are written either way.
        EXPECT_EQ(run.out, (c.warns ? warning : "") + compiled("a.igb", "x.dds"));
        EXPECT_EQ(read("a.igb").substr(100), c.image_palette + c.image_indices);
    }
}

}  // namespace
}  // namespace e2e
