#include "igb_line_checks.h"

#include <cstdint>
#include <vector>

#include "formats/bc_blocks.h"
#include "png_pictures.h"

namespace e2e {
namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// What a line is, as the checks need it.
struct LineFacts {
    std::string keyword;
    std::string image;       // the line's image name, a PNG file's
    std::size_t levels = 1;  // how many levels it lists
    bool dxt = false;
    bool bmp = false;  // exchanged as a BMP file rather than a DDS file
};

LineFacts facts_of(const std::string& line) {
    const std::vector<std::string> words = words_of(line);
    LineFacts facts;
    facts.keyword = words.at(1);
    facts.image = words.back();
    facts.dxt = facts.keyword.rfind("dxt", 0) == 0;
    facts.bmp = facts.keyword == "bgr" || facts.keyword == "bgra";
    // The IGB name, the keyword, a triple for each level, the dot and the image name.
    if (facts.dxt) facts.levels = (words.size() - 4) / 3;
    return facts;
}

// One level as the writer put it: where in the IGB file, and its bytes.
struct Block {
    std::uint64_t offset;
    std::string texels;
};

// The levels that the line lists, level 0 first.
std::vector<Block> listed_blocks(const LineUnderTest& t, std::size_t levels) {
    std::vector<Block> blocks = {{t.placed.texels, t.image.texels}};
    for (std::size_t k = 1; k < levels; ++k) {
        blocks.push_back({t.placed.levels.at(k - 1), t.image.levels.at(k - 1).texels});
    }
    return blocks;
}

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 4; k-- > 0;) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + k));
    }
    return value;
}

// The texels of a Decompile's image after its header: a BMP's rows without the padding
// that takes each to a multiple of 4 bytes.
std::string texels_of_image(const std::string& file, const LineFacts& facts, std::uint32_t width) {
    if (!facts.bmp) return file.substr(std::min<std::size_t>(128, file.size()));
    const std::size_t row = std::size_t{width} * (facts.keyword == "bgr" ? 3 : 4);
    const std::size_t stride = (row + 3) / 4 * 4;
    std::string texels;
    for (std::size_t at = le32(file, 10); at + row <= file.size(); at += stride) {
        texels += file.substr(at, row);
    }
    return texels;
}

// A bgr or bgra texture's picture as a PNG file shows it: R, G, B, A, and the IGB file's
// last row at the top.
std::vector<unsigned char> picture_texels(const igb_test::Image& image, std::size_t bytes) {
    std::vector<unsigned char> rgba;
    for (std::size_t y = image.height; y-- > 0;) {
        for (std::size_t x = 0; x < image.width; ++x) {
            const char* texel = &image.texels.at((y * image.width + x) * bytes);
            for (const int c : {2, 1, 0}) rgba.push_back(static_cast<unsigned char>(texel[c]));
            rgba.push_back(bytes == 4 ? static_cast<unsigned char>(texel[3]) : 255);
        }
    }
    return rgba;
}

TextureFormat dxt_format(const std::string& keyword) {
    if (keyword == "dxt1") return TextureFormat::Dxt1;
    return keyword == "dxt3" ? TextureFormat::Dxt3 : TextureFormat::Dxt5;
}

}  // namespace

void IgbLineTest::check_line(const LineUnderTest& t, const std::string& cfg) {
    SCOPED_TRACE(t.line);
    const std::string before = read(t.igb);
    check_png(t, cfg);
    check_dds_or_bmp(t);
    if (facts_of(t.line).dxt) check_edited_png(t, cfg);
    write(t.igb, before);
}

void IgbLineTest::check_png(const LineUnderTest& t, const std::string& cfg) {
    const LineFacts facts = facts_of(t.line);
    const std::string before = read(t.igb);
    write("Texmonger.cfg", cfg);
    EXPECT_EQ(texmonger({"-xdds", t.igb, facts.image}).out, decompiled(t.igb, facts.image));
    if (facts.bmp) {
        EXPECT_TRUE(test_png::picture_of(read(facts.image)).texels ==
                    picture_texels(t.image, facts.keyword == "bgr" ? 3 : 4));
    }
    EXPECT_EQ(texmonger({t.igb, facts.image}).out, already_holds(t.igb, facts.image));
    EXPECT_TRUE(read(t.igb) == before);  // too long to show
}

void IgbLineTest::check_dds_or_bmp(const LineUnderTest& t) {
    const LineFacts facts = facts_of(t.line);
    const std::string before = read(t.igb);
    const std::string file =
        facts.image.substr(0, facts.image.size() - 4) + (facts.bmp ? ".bmp" : ".dds");
    write("Texmonger.cfg", t.line.substr(0, t.line.size() - facts.image.size()) + file + "\n");
    (void)templates({});
    EXPECT_EQ(texmonger({"-xdds", t.igb, file}).out, decompiled(t.igb, file));
    const std::string image = read(file);
    // A dxt line's DDS file holds its chain: the further levels after level 0, each in
    // whole blocks.
    const std::vector<Block> blocks =
        facts.dxt ? listed_blocks(t, facts.levels) : std::vector<Block>{};
    std::string texels = t.image.palette + t.image.texels;
    for (std::size_t k = 1; k < blocks.size(); ++k) texels += blocks[k].texels;
    EXPECT_TRUE(texels_of_image(image, facts, t.image.width) == texels);
    if (facts.dxt) {
        // First new bytes in every level, which must each land where the line says, then the
        // writer's, from the decompiled file itself.
        const std::string& chain = image;
        const std::string fresh = chain.substr(0, 128) + pattern_bytes(chain.size() - 128, 17);
        std::string expected = before;
        std::size_t at = 128;
        for (const Block& block : blocks) {
            expected.replace(block.offset, block.texels.size(), fresh, at, block.texels.size());
            at += block.texels.size();
        }
        write(file, fresh);
        EXPECT_EQ(texmonger({t.igb, file}).out, compiled(t.igb, file));
        EXPECT_TRUE(read(t.igb) == expected);
        write(file, chain);
    }
    // Only a dxt line's IGB file was changed above: the others already hold the image.
    EXPECT_EQ(texmonger({t.igb, file}).out, compile_report(t.igb, file, facts.dxt));
    EXPECT_TRUE(read(t.igb) == before);
}

// A picture painted in one colour: every level's whole block, a 1 x 1 level's included, is
// made again and decodes to that colour, and no byte outside them changes.
void IgbLineTest::check_edited_png(const LineUnderTest& t, const std::string& cfg) {
    const LineFacts facts = facts_of(t.line);
    const std::string before = read(t.igb);
    write("Texmonger.cfg", cfg);
    RgbaImage picture = test_png::picture_of(read(facts.image));
    ASSERT_EQ(picture.width, t.image.width);
    test_png::paint(picture, 0, 0, picture.width, picture.height, 0xFF0000FF);
    write(facts.image, test_png::png_of(picture));
    EXPECT_EQ(texmonger({t.igb, facts.image}).out, compiled(t.igb, facts.image));
    const std::string after = read(t.igb);
    std::string outside = after;
    const TextureFormat format = dxt_format(facts.keyword);
    const std::size_t block_bytes = dxt_block_bytes(format);
    for (const Block& block : listed_blocks(t, facts.levels)) {
        SCOPED_TRACE(block.offset);
        outside.replace(block.offset, block.texels.size(), before, block.offset,
                        block.texels.size());
        int other_colour = 0;
        for (std::size_t at = 0; at < block.texels.size(); at += block_bytes) {
            Tile texels;
            decode_dxt_block(format,
                             reinterpret_cast<const unsigned char*>(&after.at(block.offset + at)),
                             texels);
            for (std::size_t k = 0; k < sizeof texels; k += 4) {
                const bool red = texels[k] == 255 && texels[k + 1] == 0 && texels[k + 2] == 0 &&
                                 texels[k + 3] == 255;
                other_colour += red ? 0 : 1;
            }
        }
        EXPECT_EQ(other_colour, 0);
    }
    EXPECT_TRUE(outside == before);
}

}  // namespace e2e
