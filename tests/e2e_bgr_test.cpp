// 24-bit BGR textures through BMP files: rows padded to 4 bytes in the BMP, unpadded in the
// IGB file, texel bytes as they are.
#include "e2e_support.h"
#include "image_bytes.h"

namespace e2e {
namespace {

struct BgrCase {
    std::uint32_t width;
    std::uint32_t height;
    std::size_t padding;  // after each row in the BMP
};

const BgrCase kCases[] = {
    {1, 1, 1}, {2, 3, 2}, {3, 2, 3}, {4, 2, 0}, {5, 3, 1}, {7, 0, 0}, {513, 300, 1},
};

// The IGB file's rows of `row` bytes each with `padding` bytes of `pad` after each one.
std::string padded(const std::string& rows, std::size_t row, std::size_t padding, char pad) {
    std::string out;
    for (std::size_t at = 0; row != 0 && at < rows.size(); at += row) {
        out += rows.substr(at, row) + std::string(padding, pad);
    }
    return out;
}

class Bgr : public ToolTest {};

TEST_F(Bgr, DecompilePadsEachRowWithZeros) {
    const std::string igb = pattern_bytes(3 * 513 * 300 + 200, 2);
    write("a.igb", igb);
    for (const BgrCase& c : kCases) {
        const std::string sides = std::to_string(c.width) + " " + std::to_string(c.height);
        SCOPED_TRACE(sides);
        write("Texmonger.cfg", "a.igb bgr " + sides + " 100 .\n");
        const std::string header = test_images::bmp24_header(c.width, c.height);
        // Longer than its header: only the header is copied.
        write(std::to_string(c.width) + std::to_string(c.height) + "bgr.bmp",
              test_images::headed(header, pattern_bytes(80, 3)));
        write("a.bmp", "BM, an older image");
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.bmp"}).out, decompiled("a.igb", "a.bmp"));
        const std::size_t row = 3 * std::size_t{c.width};
        EXPECT_EQ(read("a.bmp"),
                  header + padded(igb.substr(100, row * c.height), row, c.padding, '\0'));
    }
}

TEST_F(Bgr, CompileTakesEachRowAndLeavesItsPadding) {
    for (const BgrCase& c : kCases) {
        const std::string sides = std::to_string(c.width) + " " + std::to_string(c.height);
        SCOPED_TRACE(sides);
        const std::size_t row = 3 * std::size_t{c.width};
        const std::string texels = pattern_bytes(row * c.height, 5);
        // Padding that is not zero, as some writers leave it, and more bytes after the rows.
        write("a.bmp", test_images::bmp24_header(c.width, c.height) +
                           padded(texels, row, c.padding, '\x7F') + "tail");
        std::string igb = pattern_bytes(3 * 513 * 300 + 300, 6);
        write("a.igb", igb);
        write("Texmonger.cfg", "a.igb BGR " + sides + " 33 .\n");
        const std::string old = igb;
        igb.replace(33, texels.size(), texels);
        ASSERT_EQ(texmonger({"a.igb", "a.bmp"}).out, compile_report("a.igb", "a.bmp", igb != old));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

// The last row's padding need not be there: no byte of it is read.
TEST_F(Bgr, ABmpThatEndsAfterTheLastTexelIsTaken) {
    write("a.bmp", test_images::bmp24_header(1, 2) + std::string("abc\0def", 7));
    write("a.igb", std::string(8, '.'));
    write("Texmonger.cfg", "a.igb bgr 1 2 1 .\n");
    ASSERT_EQ(texmonger({"a.igb", "a.bmp"}).out, compiled("a.igb", "a.bmp"));
    EXPECT_EQ(read("a.igb"), ".abcdef.");
    write("a.bmp", test_images::bmp24_header(1, 2) + std::string("abc\0de", 6));
    EXPECT_EQ(texmonger({"a.igb", "a.bmp"}).out,
              "\na.bmp holds 60 bytes, but 61 are needed\nSave it as a 24-bit BMP (B8 G8 R8)\n");
}

}  // namespace
}  // namespace e2e
