// DXT1, DXT3 and DXT5 levels between an IGB file and DDS files.
#include <cctype>
#include <sstream>

#include "e2e_support.h"
#include "image_bytes.h"
#include "png_pictures.h"

namespace e2e {
namespace {

struct Level {
    std::size_t dds_position;  // where the level's bytes start in the DDS file
    std::size_t count;
    std::size_t igb_offset;
};

struct CompileCase {
    std::string fields;  // after "a.igb "
    std::vector<Level> levels;
};

// A full 256 × 256 entry, every level listed, at the IGB offsets that `table` gives.
CompileCase full_chain(const std::string& keyword, const std::vector<Level>& table) {
    CompileCase c{keyword, table};
    for (std::size_t k = 0, side = 256; side >= 1; ++k, side /= 2) {
        c.fields += " " + std::to_string(side) + " " + std::to_string(side) + " " +
                    std::to_string(c.levels[k].igb_offset);
    }
    c.fields += " .";
    return c;
}

std::vector<Level> chain_table(const std::vector<std::pair<std::size_t, std::size_t>>& rows) {
    std::vector<Level> levels;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        levels.push_back({rows[k].first, rows[k].second, 200000 + 70000 * k});
    }
    return levels;
}

class Dxt : public ToolTest {};

// A line whose levels skip one of the chain: the DDS file holds level 0 alone.
TEST_F(Dxt, DecompileWritesTemplateHeaderAndLevelZeroOnly) {
    const std::string igb = pattern_bytes(40000, 1);
    // Longer than a header: only the header is copied.
    const std::string templ =
        test_images::headed(test_images::dds_header("DXT1", 256, 256), pattern_bytes(300, 2));
    write("a.igb", igb);
    write("256256dxt1.dds", templ);
    write("Texmonger.cfg", "a.igb dxt1 256 256 4096 64 64 36864 .\n");
    write("out.image", "DDS " + std::string(100000, 'o'));  // an old image, whatever its name
    const ToolRun run = texmonger({"-xdds", "a.igb", "out.image"});
    EXPECT_EQ(run.out, decompiled("a.igb", "out.image"));
    const std::string image = read("out.image");
    ASSERT_EQ(image.size(), 128u + 32768u);
    EXPECT_EQ(image, templ.substr(0, 128) + igb.substr(4096, 32768));
    EXPECT_EQ(read("a.igb"), igb);
}

std::uint32_t word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Every level is whole blocks, whatever its sides: a 2 x 2 DXT1 level is one block of 8
// bytes. A line that lists its chain gets every level, one after the other.
TEST_F(Dxt, DecompileCopiesWholeBlocksOfEveryLevel) {
    struct Level {
        std::size_t offset;
        std::size_t count;
    };
    struct Case {
        std::string fields;
        std::string templ;
        std::vector<Level> levels;
    };
    const Case cases[] = {
        {"dxt1 8 8 100 4 4 200 2 2 300 1 1 400 .",
         "88dxt1.dds",
         {{100, 32}, {200, 8}, {300, 8}, {400, 8}}},
        {"dxt3 6 6 100 3 3 200 .", "66dxt3.dds", {{100, 64}, {200, 16}}},
        {"dxt5 2 8 100 1 4 200 .", "28dxt5.dds", {{100, 32}, {200, 16}}},
        {"dxt1 8 8 100 2 2 300 1 1 400 .", "88dxt1.dds", {{100, 32}}},  // skips: level 0 alone
        {"dxt1 2 2 100 .", "22dxt1.dds", {{100, 8}}},
        {"DXT5 1 1 100 .", "11dxt5.dds", {{100, 16}}},
        {"dxt3 5 3 100 .", "53dxt3.dds", {{100, 32}}},
    };
    const std::string igb = pattern_bytes(1000, 4);
    write("a.igb", igb);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string header = test_images::header_for_line(c.fields);
        write(c.templ, header);
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
        std::string data;
        for (const Level& level : c.levels) data += igb.substr(level.offset, level.count);
        const std::string dds = read("a.dds");
        ASSERT_EQ(dds.size(), 128 + data.size());
        EXPECT_EQ(dds.substr(128), data);
        EXPECT_EQ(word(dds, 28), c.levels.size() > 1 ? c.levels.size() : word(header, 28));
    }
}

TEST_F(Dxt, TemplateNamesComeFromTheFieldTexts) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DXT3 +256 256 0 .", "+256256dxt3.dds"},
        {"dxt5 512 256 0 .", "512256dxt5.dds"},
        {"dxt1 +64 64 0 .", "+6464dxt1.dds"},
    };
    write("a.igb", pattern_bytes(1 << 18, 3));
    for (const auto& [fields, templ] : cases) {
        SCOPED_TRACE(fields);
        write("Texmonger.cfg", "a.igb " + fields + "\n");
        const std::string header = test_images::header_for_line(fields);
        write(templ, header);
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
        EXPECT_EQ(read("a.dds").substr(0, 128), header);
    }
}

TEST_F(Dxt, CompileTakesEachListedLevelFromItsPlaceInTheChain) {
    // DXT3 and DXT5 levels have the same sizes, so they lie at the same places.
    const std::vector<Level> dxt3_dxt5_chain = chain_table({{128, 65536},
                                                            {65664, 16384},
                                                            {82048, 4096},
                                                            {86144, 1024},
                                                            {87168, 256},
                                                            {87424, 64},
                                                            {87488, 16},
                                                            {87504, 16},
                                                            {87520, 16}});
    const std::vector<CompileCase> cases = {
        full_chain("dxt1", chain_table({{128, 32768},
                                        {32896, 8192},
                                        {41088, 2048},
                                        {43136, 512},
                                        {43648, 128},
                                        {43776, 32},
                                        {43808, 8},
                                        {43816, 8},
                                        {43824, 8}})),
        full_chain("DXT5", dxt3_dxt5_chain),
        full_chain("dxt3", dxt3_dxt5_chain),
        {"dxt1 256 256 4096 64 64 50000 .", {{128, 32768, 4096}, {41088, 2048, 50000}}},
        {"dxt1 256 64 4096 128 32 20000 .", {{128, 8192, 4096}, {8320, 2048, 20000}}},
        // Levels below 4 x 4 and sides that are not multiples of 4 take whole blocks.
        {"dxt5 96 96 4096 1 1 20000 .", {{128, 9216, 4096}, {12448, 16, 20000}}},
        {"dxt1 8 8 100 4 4 200 2 2 300 1 1 400 .",
         {{128, 32, 100}, {160, 8, 200}, {168, 8, 300}, {176, 8, 400}}},
        {"dxt3 6 6 100 3 3 200 1 1 300 .", {{128, 64, 100}, {192, 16, 200}, {208, 16, 300}}},
        {"dxt5 2 8 100 1 4 200 .", {{128, 32, 100}, {160, 16, 200}}},
        {"dxt1 3 3 10 .", {{128, 8, 10}}},
        {"dxt1 2 2 10 .", {{128, 8, 10}}},
        {"dxt1 1 1 10 .", {{128, 8, 10}}},
        {"dxt1 0 0 10 .", {{128, 0, 10}}},
    };
    const std::string chain = pattern_bytes(128 + 87536 + 10, 5);  // a full DXT5 chain and more
    for (const CompileCase& c : cases) {
        SCOPED_TRACE(c.fields);
        const std::string dds = test_images::headed(test_images::header_for_line(c.fields), chain);
        write("a.dds", dds);
        std::string igb = pattern_bytes(1000000, 6);
        write("a.igb", igb);
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        ASSERT_EQ(texmonger({"a.igb", "a.dds"}).out,
                  compile_report("a.igb", "a.dds", c.levels[0].count != 0));
        for (const Level& level : c.levels) {
            igb.replace(level.igb_offset, level.count, dds.substr(level.dds_position, level.count));
        }
        EXPECT_EQ(read("a.igb"), igb);  // those bytes changed, and no others
    }
}

// A Compile patches a texture inside an IGB file that is there: a missing file, or one that
// ends before a level, means a mistyped name or wrong offsets, and nothing is created or grown.
TEST_F(Dxt, CompileRefusesAMissingOrShortIgb) {
    struct ShortCase {
        std::string igb;  // empty: no IGB file
        std::string cfg;
        std::string expected;
    };
    const std::string advice = "A texture lies inside its IGB file: check the line's offsets\n";
    const std::vector<ShortCase> cases = {
        {"", "a.igb dxt1 8 8 100 .\n", "\nCould not open a.igb\n" + no_such_file()},
        {"short", "a.igb dxt1 8 8 8 .\n", "\na.igb holds 5 bytes, but 40 are needed\n" + advice},
        {std::string(5000, 'g'), "a.igb dxt1 8 8 4990 .\n",
         "\na.igb holds 5000 bytes, but 5022 are needed\n" + advice},
        // A later level past the end is refused before level 0 is written.
        {std::string(100, 'g'), "a.igb dxt1 8 8 0 4 4 100 .\n",
         "\na.igb holds 100 bytes, but 108 are needed\n" + advice},
    };
    write("a.dds", test_images::dds_header("DXT1", 8, 8) + pattern_bytes(4096, 9));
    const std::string texels = pattern_bytes(std::size_t{8} * 8 * 4, 10);
    write("a.png", test_png::png_of({8, 8, {texels.begin(), texels.end()}}));
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        std::filesystem::remove(path("a.igb"));
        if (!c.igb.empty()) write("a.igb", c.igb);
        write("Texmonger.cfg", c.cfg);
        EXPECT_EQ(texmonger({"a.igb", "a.dds"}).out, c.expected);
        // The PNG route, which encodes its own bytes, checks the same length first.
        EXPECT_EQ(texmonger({"a.igb", "a.png"}).out, c.expected);
        EXPECT_EQ(exists("a.igb"), !c.igb.empty());
        if (!c.igb.empty()) {
            EXPECT_EQ(read("a.igb"), c.igb);
        }
        // Decompile gives the same advice for the same level 0.
        if (c.cfg.find(" 4 4 ") == std::string::npos && !c.igb.empty()) {
            write("88dxt1.dds", test_images::dds_header("DXT1", 8, 8));
            const ToolRun run = texmonger({"-xdds", "a.igb", "new.dds"});
            EXPECT_NE(run.out.find(advice), std::string::npos) << run.out;
            EXPECT_FALSE(exists("new.dds"));
        }
    }
}

// Levels of 2^32 texels and more are counted in 64 bits: their byte counts do not wrap, so
// a 5000-byte IGB file is never taken for one that holds them.
TEST_F(Dxt, LevelsOf4GiTexelsAreCountedWhole) {
    struct WideCase {
        std::uint32_t width;
        std::uint32_t height;
        std::string needed;  // the line's offset of 10 and its level's bytes
    };
    const WideCase cases[] = {
        {65536, 65536, "2147483658"},
        {65536, 65537, "2147614730"},  // 16384 x 16385 blocks
        {131072, 32768, "2147483658"},
    };
    const std::string igb = pattern_bytes(5000, 11);
    write("a.igb", igb);
    const std::string texels = pattern_bytes(std::size_t{8} * 8 * 4, 12);
    write("a.png", test_png::png_of({8, 8, {texels.begin(), texels.end()}}));
    for (const WideCase& c : cases) {
        const std::string sides = std::to_string(c.width) + " " + std::to_string(c.height);
        SCOPED_TRACE(sides);
        write("Texmonger.cfg", "a.igb dxt1 " + sides + " 10 .\n");
        const std::string header = test_images::dds_header("DXT1", c.width, c.height);
        write(std::to_string(c.width) + std::to_string(c.height) + "dxt1.dds", header);
        write("a.dds", header + pattern_bytes(64, 13));
        const std::string refusal = "\na.igb holds 5000 bytes, but " + c.needed +
                                    " are needed\nA texture lies inside its IGB file: check the "
                                    "line's offsets\n";
        EXPECT_EQ(texmonger({"-xdds", "a.igb", "out.dds"}).out, refusal);
        EXPECT_EQ(texmonger({"a.igb", "a.dds"}).out, refusal);
        EXPECT_EQ(texmonger({"a.igb", "a.png"}).out, refusal);
        EXPECT_FALSE(exists("out.dds"));
        EXPECT_EQ(read("a.igb"), igb);
    }
}

// A line that lists its chain level after level 0, each half the one before: the DDS file
// holds every level and says so, and compiles back to the very same IGB bytes.
TEST_F(Dxt, AChainLinesDdsHoldsItsChainAndGoesBackUntouched) {
    struct ChainCase {
        std::string fields;
        std::uint32_t levels;    // what the header declares; 0: the template's own
        std::size_t data_bytes;  // after the header
    };
    const std::vector<ChainCase> cases = {
        {"dxt1 256 256 4096 128 128 40000 64 64 50000 .", 3, 32768 + 8192 + 2048},
        {"dxt5 64 64 100 32 32 8000 16 16 9100 8 8 9400 4 4 9500 2 2 9600 1 1 9700 .", 7,
         4096 + 1024 + 256 + 64 + 16 + 16 + 16},  // the 2 x 2 and 1 x 1 levels are whole blocks
        {"DXT3 64 16 100 32 8 5000 16 4 6000 .", 3, 1024 + 256 + 64},  // not square
        // Skipping a level, or a level whose height does not halve: level 0 alone.
        {"dxt1 256 256 4096 64 64 50000 .", 0, 32768},
        {"dxt1 256 256 4096 128 64 40000 .", 0, 32768},
    };
    const std::string igb = pattern_bytes(120000, 15);
    write("a.igb", igb);
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.fields);
        write("Texmonger.cfg", "a.igb " + c.fields + "\n");
        const std::string header = test_images::header_for_line(c.fields);
        const std::size_t space = c.fields.find(' ');
        const std::string sides = c.fields.substr(space + 1);
        std::istringstream fields(sides);
        std::string width;
        std::string height;
        fields >> width >> height;
        std::string suffix = c.fields.substr(0, space) + ".dds";
        for (char& ch : suffix)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        write(width.append(height).append(suffix), header);
        std::filesystem::remove(path("a.dds"));
        ASSERT_EQ(texmonger({"-xdds", "a.igb", "a.dds"}).out, decompiled("a.igb", "a.dds"));
        const std::string dds = read("a.dds");
        ASSERT_EQ(dds.size(), 128 + c.data_bytes);
        if (c.levels == 0) {
            EXPECT_EQ(dds.substr(0, 128), header);
        } else {
            EXPECT_EQ(word(dds, 8), word(header, 8) | 0x20000u);  // DDSD_MIPMAPCOUNT
            EXPECT_EQ(word(dds, 28), c.levels);
            EXPECT_EQ(word(dds, 108), word(header, 108) | 0x8u | 0x400000u);  // COMPLEX, MIPMAP
            std::string rest = dds;
            for (const std::size_t at : {8, 28, 108}) rest.replace(at, 4, header.substr(at, 4));
            EXPECT_EQ(rest.substr(0, 128), header);  // nothing else of the header changes
            ASSERT_EQ(texmonger({"a.igb", "a.dds"}).out, already_holds("a.igb", "a.dds"));
            EXPECT_EQ(read("a.igb"), igb);
        }
    }
}

}  // namespace
}  // namespace e2e
