// PNG pictures of every kind of texture: Decompile to PNG, edit, Compile from PNG.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/png_builder.h"
#include "tests/png_pictures.h"

namespace e2e {
namespace {

using test_png::paint;
using test_png::picture_of;
using test_png::png_of;
using test_png::texel;

constexpr std::uint32_t kGreen = 0x00FF00FF;
constexpr std::size_t kAt = 64;  // where every texture starts in its IGB file

// A 16 x 16 ps2 texture whose palette has duplicate entries (0 and 5, 1 and 9) that its
// indices both use, and whose indices use entries 0 to 15 only, so the others are free.
std::string ps2_texture() {
    std::string palette = pattern_bytes(1024, 3);
    palette.replace(20, 4, palette.substr(0, 4));
    palette.replace(36, 4, palette.substr(4, 4));
    std::string indices(256, '\0');
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<char>(i * 7 % 16);
    return palette + indices;
}

struct KindCase {
    std::string name;
    std::string line;     // the cfg line, without its image name
    std::string texture;  // the bytes at kAt
    std::uint32_t width;
    std::uint32_t height;
};

const std::vector<KindCase>& kinds() {
    static const std::vector<KindCase> cases = {
        // Levels 16, 8 and 4: 128, 32 and 8 bytes.
        {"dxt1 chain", "g.igb dxt1 16 16 64 8 8 192 4 4 224 .", pattern_bytes(168, 1), 16, 16},
        {"dxt3", "g.igb dxt3 16 16 64 .", pattern_bytes(256, 2), 16, 16},
        {"dxt5", "g.igb dxt5 16 16 64 .", pattern_bytes(256, 4), 16, 16},
        {"ps2", "g.igb ps2 16 16 64 1088 .", ps2_texture(), 16, 16},
        {"ragb", "g.igb ragb 8 8 64 .", pattern_bytes(256, 5), 8, 8},
        {"bgra", "g.igb bgra 8 8 64 .", pattern_bytes(256, 6), 8, 8},
        {"bgr", "g.igb bgr 8 8 64 .", pattern_bytes(192, 7), 8, 8},
    };
    return cases;
}

class Png : public ToolTest {
protected:
    void set_up(const KindCase& c, const std::string& image = "x.png") {
        write("Texmonger.cfg", c.line + " " + image + "\n");
        igb_ = pattern_bytes(kAt, 9) + c.texture + pattern_bytes(40, 8);
        write("g.igb", igb_);
    }
    std::string igb_;
};

TEST_F(Png, AnUntouchedPictureLeavesTheIgbFileIdentical) {
    for (const KindCase& c : kinds()) {
        SCOPED_TRACE(c.name);
        set_up(c);
        ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
        const RgbaImage picture = picture_of(read("x.png"));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(texmonger({"g.igb", "x.png"}).out, already_holds("g.igb", "x.png"));
        EXPECT_EQ(read("g.igb"), igb_);
    }
}

// The bytes of `after` that differ from `before`, as offsets.
std::vector<std::size_t> changed(const std::string& before, const std::string& after) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i]) offsets.push_back(i);
    }
    return offsets;
}

// The one tile at x 4 to 7, y 4 to 7 painted green: only what shows it changes.
TEST_F(Png, APaintedTileChangesOnlyWhatItCovers) {
    for (const KindCase& c : kinds()) {
        SCOPED_TRACE(c.name);
        set_up(c);
        ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
        RgbaImage picture = picture_of(read("x.png"));
        paint(picture, 4, 4, 8, 8, kGreen);
        write("x.png", png_of(picture));
        ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
        const std::string after = read("g.igb");
        for (const std::size_t offset : changed(igb_, after)) {
            ASSERT_GE(offset, kAt);
            const std::size_t at = offset - kAt;
            if (c.name == "ps2" && at < 1024) {  // green takes entry 16, the first free one
                EXPECT_TRUE(at >= 64 && at < 68) << at;
            } else if (c.name == "ps2") {  // index bytes after the palette, one per texel
                const std::size_t i = at - 1024;
                EXPECT_TRUE(i % 16 >= 4 && i % 16 < 8 && i / 16 >= 4 && i / 16 < 8) << i;
            } else if (c.name == "ragb" || c.name == "bgra" || c.name == "bgr") {
                const std::size_t size = c.name == "bgr" ? 3 : 4;  // rows bottom to top
                const std::size_t x = at / size % 8;
                const std::size_t y = 7 - at / (8 * size);
                EXPECT_TRUE(x >= 4 && y >= 4) << at;
            } else if (at < 16 * 16 / (c.name == "dxt1 chain" ? 2 : 1)) {
                const std::size_t block = at / (c.name == "dxt1 chain" ? 8 : 16);
                EXPECT_EQ(block, 5U);  // tile (1, 1) of 4 across
            }
        }
        EXPECT_FALSE(changed(igb_, after).empty());
        // The painted texels read back green, and the rest as before.
        write("Texmonger.cfg", c.line + " y.png\n");
        ASSERT_EQ(texmonger({"-xdds", "g.igb", "y.png"}).out, decompiled("g.igb", "y.png"));
        const RgbaImage back = picture_of(read("y.png"));
        const unsigned char* green = &back.texels[4 * (std::size_t{5} * back.width + 5)];
        EXPECT_TRUE(green[1] > 200 && green[0] < 60 && green[2] < 60 && green[3] == 255);
    }
}

TEST_F(Png, FurtherLevelsAreMadeFromLevelZero) {
    const KindCase& chain = kinds()[0];
    set_up(chain);
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
    RgbaImage picture = picture_of(read("x.png"));
    paint(picture, 0, 0, 16, 16, kGreen);
    write("x.png", png_of(picture));
    ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
    // Level 1 (8 x 8 at 192) and level 2 (4 x 4 at 224) of an all-green level 0 are green.
    write("Texmonger.cfg", "g.igb dxt1 8 8 192 . l1.png\ng.igb dxt1 4 4 224 . l2.png\n");
    for (const std::string name : {"l1.png", "l2.png"}) {
        ASSERT_EQ(texmonger({"-xdds", "g.igb", name}).out, decompiled("g.igb", name));
        const RgbaImage level = picture_of(read(name));
        for (std::size_t i = 0; i < level.texels.size(); i += 4) {
            EXPECT_EQ(level.texels[i + 1], 255) << name << " texel " << i / 4;
            EXPECT_EQ(level.texels[i], 0) << name << " texel " << i / 4;
        }
    }
}

// A texture 1 texel wide and 2 high: the PNG's top row is the IGB file's last.
TEST_F(Png, UncompressedTexelsShowTheirColoursTheRightWayUp) {
    struct Case {
        std::string keyword;
        std::string stored;    // the bottom texel, then the top one
        std::string top_rgba;  // as the PNG shows them
        std::string bottom_rgba;
        std::string painted;  // the top texel once it is painted 01 02 03 04
    };
    const Case cases[] = {
        {"ragb", std::string("\x22\x33\x44\x11\x11\x22\x33\x44", 8), "\x44\x11\x22\x33",
         "\x11\x22\x33\x44", "\x02\x03\x04\x01"},  // G, B, A, R
        {"bgra", std::string("\x33\x22\x11\x44\x11\x22\x33\x44", 8), "\x33\x22\x11\x44",
         "\x11\x22\x33\x44", "\x03\x02\x01\x04"},  // B, G, R, A
        {"bgr", std::string("\x33\x22\x11\x11\x22\x33", 6), "\x33\x22\x11\xFF", "\x11\x22\x33\xFF",
         "\x03\x02\x01"},  // B, G, R, shown opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        write("Texmonger.cfg", "g.igb " + c.keyword + " 1 2 3 . x.png\n");
        const std::string igb = "abc" + c.stored + "z";
        write("g.igb", igb);
        ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
        RgbaImage picture = picture_of(read("x.png"));
        ASSERT_EQ(picture.texels.size(), 8U);
        EXPECT_EQ(std::string(picture.texels.begin(), picture.texels.begin() + 4), c.top_rgba);
        EXPECT_EQ(std::string(picture.texels.begin() + 4, picture.texels.end()), c.bottom_rgba);
        paint(picture, 0, 0, 1, 1, 0x01020304);
        write("x.png", png_of(picture));
        // A bgr texture holds no alpha, so the picture's is dropped, with a warning.
        const std::string warning =
            c.keyword != "bgr" ? ""
                               : "\nWarning: x.png has texels that are not opaque, but g.igb's "
                                 "texture holds no alpha; their alpha is dropped\n";
        ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, warning + compiled("g.igb", "x.png"));
        EXPECT_EQ(read("g.igb"), igb.substr(0, 3 + c.stored.size() / 2) + c.painted + "z");
    }
}

TEST_F(Png, CutOutAlphaSurvivesDxt1) {
    write("Texmonger.cfg", "g.igb dxt1 16 16 64 . x.png\n");
    write("g.igb", std::string(64 + 128, '\0'));
    RgbaImage picture{16, 16, std::vector<unsigned char>(std::size_t{16} * 16 * 4)};
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            const bool hole = (x * 3 + y * 5) % 7 < 3;
            const std::uint32_t colour = x < 8 ? 0xFF0000FF : 0x0000FFFF;
            paint(picture, x, y, x + 1, y + 1, hole ? 0 : colour);
        }
    }
    write("x.png", png_of(picture));
    ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
    write("Texmonger.cfg", "g.igb dxt1 16 16 64 . y.png\n");
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "y.png"}).out, decompiled("g.igb", "y.png"));
    EXPECT_EQ(picture_of(read("y.png")).texels, picture.texels);
}

class PngPalette : public Png {};

TEST_F(PngPalette, ANewColourTakesAFreeEntryAndOnlyItChanges) {
    set_up(kinds()[3]);
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
    RgbaImage picture = picture_of(read("x.png"));
    paint(picture, 0, 15, 16, 16, 0x12345678);  // the last row
    write("x.png", png_of(picture));
    ASSERT_EQ(texmonger({"g.igb", "x.png"}).out, compiled("g.igb", "x.png"));
    const std::string after = read("g.igb");
    // Entry 16, the first that no texel uses, holds the colour; no other entry changed.
    EXPECT_EQ(after.substr(kAt + std::size_t{16} * 4, 4), std::string("\x12\x34\x56\x78"));
    for (const std::size_t offset : changed(igb_, after)) {
        const std::size_t at = offset - kAt;
        EXPECT_TRUE((at >= 64 && at < 68) || at >= 1024 + std::size_t{15} * 16) << at;
    }
    EXPECT_EQ(after.substr(kAt + 1024 + std::size_t{15} * 16, 16), std::string(16, '\x10'));
}

TEST_F(PngPalette, ColoursThePaletteCannotHoldTakeTheNearestWithAWarning) {
    // 32 x 32 texels over all 256 entries, each used four times, eight rows apart.
    std::string indices(1024, '\0');
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<char>(i % 256);
    std::string palette(1024, '\0');
    for (std::size_t e = 0; e < 256; ++e) {
        palette[4 * e] = static_cast<char>(e);
        palette[4 * e + 3] = '\xFF';
    }
    write("Texmonger.cfg", "g.igb ps2 32 32 0 1024 . x.png\n");
    write("g.igb", palette + indices);
    RgbaImage picture{32, 32, std::vector<unsigned char>(std::size_t{32} * 32 * 4)};
    for (std::size_t i = 0; i < 1024; ++i) {
        std::copy_n(&palette[4 * (i % 256)], 4, &picture.texels[4 * i]);
    }
    paint(picture, 0, 0, 2, 1, 0x05FF00FF);  // two texels of a colour near entry 5
    paint(picture, 2, 0, 3, 1, 0x10FFFFFF);  // and one near entry 16
    write("x.png", png_of(picture));
    EXPECT_EQ(texmonger({"g.igb", "x.png"}).out,
              "\nWarning: x.png has 2 colours that g.igb's palette cannot hold; 3 texels took "
              "the nearest palette colour\n" +
                  compiled("g.igb", "x.png"));
    const std::string after = read("g.igb");
    EXPECT_EQ(after.substr(0, 1024), palette);
    EXPECT_EQ(after.substr(1024, 3), std::string("\x05\x05\x10"));
    EXPECT_EQ(after.substr(1027), indices.substr(3));
}

TEST_F(Png, RagbWarnsWhenAnEditorBlackenedTheTransparentTexels) {
    std::string texels = pattern_bytes(256, 6);
    for (std::size_t i = 2; i < texels.size(); i += 8) texels[i] = '\0';  // alpha 0, colour kept
    write("Texmonger.cfg", "g.igb ragb 8 8 0 . x.png\n");
    write("g.igb", texels);
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "x.png"}).out, decompiled("g.igb", "x.png"));
    RgbaImage picture = picture_of(read("x.png"));
    for (std::size_t i = 0; i < picture.texels.size(); i += 4) {
        if (picture.texels[i + 3] == 0)
            picture.texels[i] = picture.texels[i + 1] = picture.texels[i + 2] = 0;
    }
    write("x.png", png_of(picture));
    EXPECT_EQ(texmonger({"g.igb", "x.png"}).out,
              "\nWarning: every transparent texel of x.png is black, but g.igb's were not; an "
              "image editor may have dropped their colours\n" +
                  compiled("g.igb", "x.png"));
}

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320U & (0U - (crc & 1)));
    }
    return ~crc;
}

std::string big_endian(std::uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG whose header declares a picture of `width` x `height`, with no picture after it.
std::string declared_png(std::uint32_t width, std::uint32_t height) {
    const std::string chunk =
        "IHDR" + big_endian(width) + big_endian(height) + "\x08\x06" + std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + big_endian(13) + chunk + big_endian(crc32(chunk));
}

// The PNG with its picture's chunk declaring 2 GiB, which the file does not hold.
std::string chunk_longer_than_the_file(std::string png) {
    const std::size_t type = png.find("IDAT");
    png.replace(type - 4, 4, big_endian(0x7FFFFFF0));
    return png;
}

TEST_F(Png, PicturesTheLineCannotTakeAreRefusedAndChangeNothing) {
    const std::string good =
        png_of({16, 16, std::vector<unsigned char>(std::size_t{16} * 16 * 4, 7)});
    const std::string wrong_size =
        "x.png holds a 8 x 8 picture, but Texmonger.cfg lists 16 x 16 "
        "for g.igb\nSave it at 16 x 16\n";
    const std::string damaged =
        "x.png is a damaged PNG file\nSave it again from your image editor\n";
    std::vector<std::pair<std::string, std::string>> cases = {
        {png_of({8, 8, std::vector<unsigned char>(std::size_t{8} * 8 * 4, 7)}), wrong_size},
        {good.substr(0, good.size() - 20), damaged},
        {good.substr(0, 40), damaged},
        {declared_png(100000, 100000),
         "x.png holds a 100000 x 100000 picture, but Texmonger.cfg lists 16 x 16 for g.igb\n"
         "Save it at 16 x 16\n"},
        {declared_png(16, 16), damaged},
        {chunk_longer_than_the_file(good), damaged},
    };
    // Palette indices past PLTE, CRCs, the zlib checksum, an inflate bomb, a short last chunk.
    for (const test_png::DamagedPng& file : test_png::damaged_pngs(16, 16)) {
        cases.push_back({std::string(file.file.begin(), file.file.end()), damaged});
    }
    for (const KindCase& c : kinds()) {
        if (c.width != 16) continue;
        set_up(c);
        for (const auto& [png, message] : cases) {
            SCOPED_TRACE(c.name + ": " + message);
            write("x.png", png);
            const auto before = snapshot();
            const ToolRun run = texmonger({"g.igb", "x.png"});
            EXPECT_EQ(run.out, "\n" + message);
            EXPECT_LT(run.peak_kib, 64 * 1024);  // the declared size was never allocated
            EXPECT_EQ(snapshot(), before);
        }
    }
}

TEST_F(Png, ADecompileToPngReplacesAnOlderPngAndKnowsTheNameInAnyCase) {
    set_up(kinds()[1], "X.PNG");
    write("X.PNG", png_of({1, 1, {1, 2, 3, 4}}));
    ASSERT_EQ(texmonger({"-xdds", "g.igb", "X.PNG"}).out, decompiled("g.igb", "X.PNG"));
    EXPECT_EQ(picture_of(read("X.PNG")).width, 16U);
    EXPECT_EQ(listing().size(), 3U);  // Texmonger.cfg, g.igb and X.PNG: nothing left beside
}

}  // namespace
}  // namespace e2e
