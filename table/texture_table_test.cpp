/*
 * Checks the table code from text to entry without touching the disk: each case wraps a string in
 * a stream and reads it as a table. Lookup and parsing are tested together through load, while the
 * line reader and take_image_name are also tested on their own. The long-line tests depend on the
 * reader's 64 KiB chunk and line limit, so their lengths must change with those.
 */
#include "table/texture_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

namespace {

// Each call builds a fresh table, so no case inherits another's reading position. No image name is
// given, so the first line for the IGB name is taken.
ParsedEntry load(const std::string& cfg, const std::string& igb = "a.igb") {
    TextureTable table = texture_table_from(std::make_unique<std::istringstream>(cfg));
    return load_texture_entry(table, igb);
}

// Expected values for a line that parses; heights are not compared.
struct EntryCase {
    std::string cfg;
    TextureFormat format;
    std::vector<std::uint32_t> widths;
    std::vector<std::uint32_t> offsets;
};

// Beside the formats, the cases fix the reading rules: the first of two lines for a name wins, a
// faulty line after it does no harm, a CR inside a keyword vanishes, and text behind 0x1A is
// ignored. In "a.igb\tx" the tab belongs to the name, so that line is for another file.
TEST(LoadTextureEntry, FindsAndParsesTheLine) {
    using F = TextureFormat;
    // In a triple the third number is the offset: "256 256 4096 128 128 36864" gives widths 256
    // and 128 and offsets 4096 and 36864.
    const std::vector<EntryCase> cases = {
        {"a.igb dxt1 256 256 4096 .", F::Dxt1, {256}, {4096}},
        {"a.igb dxt1 256 256 4096 ", F::Dxt1, {256}, {4096}},
        {"a.igb DXT5 128 64 1000 .", F::Dxt5, {128}, {1000}},
        {"a.igb dxt3 256 256 4096 128 128 36864 .", F::Dxt3, {256, 128}, {4096, 36864}},
        {"a.igb ragb 256 256 1000 .", F::Ragb, {256}, {1000}},
        {"a.igb bgra 256 256 1000 .", F::Bgra, {256}, {1000}},
        {"a.igb BGRA 8 8 1 .", F::Bgra, {8}, {1}},
        {"a.igb bgr 64 32 7 .", F::Bgr, {64}, {7}},
        {"a.igb BGR 1 1 0 .", F::Bgr, {1}, {0}},
        {"a.igb PS2 128 128 64 1088 .", F::Ps2, {128}, {1088}},
        {"b.igb dxt1 1 1 1 .\na.igb dxt1 2 2 2 .\na.igb dxt1 3 3 3 .", F::Dxt1, {2}, {2}},
        {"a.igb dxt1 8 8 1 .\n\nno space", F::Dxt1, {8}, {1}},
        {"b.igb dxt1 1 1 1 .\r\na.igb dxt1 8 8 2 .\r\n", F::Dxt1, {8}, {2}},
        {"a.igb dx\rt1 8 8 3\r .\r", F::Dxt1, {8}, {3}},
        {"a.igb dxt1 8 8 4 .\x1a garbage", F::Dxt1, {8}, {4}},
        {"a.igb\tx dxt1 1 1 1 .\na.igb dxt1 8 8 5 .", F::Dxt1, {8}, {5}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        const ParsedEntry parsed = load(c.cfg);
        // The message is evaluated only on failure, when there is a fault to read its kind from.
        ASSERT_FALSE(parsed.fault) << static_cast<int>(parsed.fault->kind);
        EXPECT_EQ(parsed.entry.format, c.format);
        EXPECT_EQ(parsed.entry.widths, c.widths);
        EXPECT_EQ(parsed.entry.offsets, c.offsets);
    }
    // For PS2 the third number is the palette offset, here 64, and the fourth the image offset;
    // the numbers after them do not disturb it.
    EXPECT_EQ(load("a.igb ps2 128 128 64 1088 9 9").entry.palette_offset, 64u);
}

struct FaultCase {
    std::string cfg;
    // Set per case, since some faults come from the name looked up: another letter case, a folder
    // part or an empty name finds no line.
    std::string igb;
    TableFaultKind kind;
};

TEST(LoadTextureEntry, ReportsEachFault) {
    using K = TableFaultKind;
    // "\r\n\r\n" holds an empty line and so gives NoSpace, but a lone "\r" starts no line and
    // gives NotFound. The literal is split after \x1a because the "a" of "a.igb" would otherwise
    // be read as a further hex digit.
    const std::vector<FaultCase> cases = {
        {"", "a.igb", K::NotFound},
        {"\n", "a.igb", K::NoSpace},
        {"a.igb dxt1 8 8 0 .\n", "A.igb", K::NotFound},
        {"a.igb dxt1 8 8 0 .\n", "dir/a.igb", K::NotFound},
        {"a.igb dxt1 8 8 0 .\n", "", K::NotFound},
        {"b.igb dxt1 8 8 0 .\n\x1a"
         "a.igb dxt1 8 8 0 .\n",
         "a.igb", K::NotFound},
        {"\r\n\r\n", "a.igb", K::NoSpace},
        {"\r", "a.igb", K::NotFound},
        {"b.igb dxt1 8 8 0 .\nnospace\na.igb dxt1 8 8 0 .", "a.igb", K::NoSpace},
        {" a.igb dxt1 8 8 0 .", "a.igb", K::NoSpace},
        {"a.igb  dxt1 8 8 0 .", "a.igb", K::Keyword},
        {"a.igb dxt1", "a.igb", K::Keyword},
        {"a.igb Dxt1 8 8 0 .", "a.igb", K::Keyword},
        {"a.igb dxt1 256 256 4096", "a.igb", K::FieldList},
        {"a.igb dxt1 256  256 4096 .", "a.igb", K::FieldList},
        {"a.igb ragb 256 256 1000 2000 .", "a.igb", K::OneOffset},
        {"a.igb ragb 256 256 1000 . ", "a.igb", K::OneOffset},
        {"a.igb bgra 256 256 1000 2000 .", "a.igb", K::OneOffset},
        {"a.igb BGR 256 256 1000 2000 .", "a.igb", K::OneOffset},
        {"a.igb dxt1 256 256 0 100 100 0 .", "a.igb", K::Unfollowable},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        const ParsedEntry parsed = load(c.cfg, c.igb);
        // Must be an ASSERT: the next line reads through the optional.
        ASSERT_TRUE(parsed.fault);
        EXPECT_EQ(parsed.fault->kind, c.kind);
    }
}

// The text holds one of each: a CR LF end, an empty line, a CR within a line, and a 0x1A that ends
// the last line without a line feed.
TEST(ReadTableLine, SplitsLinesInTextMode) {
    TextureTable table =
        texture_table_from(std::make_unique<std::istringstream>("one\r\n\ntwo\rthree\nlast\x1a"
                                                                "after"));
    // Holds copies, because a view from read_table_line is good only until the next read.
    std::vector<std::string> lines;
    std::string_view line;
    while (read_table_line(table, line)) lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "twothree", "last"}));
}

// The file is read in 64 KiB chunks: a line across two of them arrives whole.
TEST(ReadTableLine, ALineAcrossTwoChunksArrivesWhole) {
    // The second line starts at byte 40001, so 25535 of its bytes come from the first chunk and
    // 34465 from the second. At 60000 bytes it stays under the length limit.
    const std::string first(40000, 'f');
    const std::string across(60000, 'x');
    TextureTable table = texture_table_from(
        std::make_unique<std::istringstream>(first + "\n" + across + "\nnext\n"));
    std::string_view line;
    ASSERT_TRUE(read_table_line(table, line));
    EXPECT_EQ(line, first);
    ASSERT_TRUE(read_table_line(table, line));
    EXPECT_EQ(line, across);
    EXPECT_FALSE(table_line_too_long(table));
    ASSERT_TRUE(read_table_line(table, line));
    EXPECT_EQ(line, "next");
    EXPECT_FALSE(read_table_line(table, line));
}

// No line is longer than 64 KiB: reading stops there, and the line is flagged.
TEST(ReadTableLine, ALineOver64KiBStopsTheReading) {
    // After one chunk the line has 65536 bytes, which is not yet over the limit; after the second
    // it has 131072 and reading stops. That is the 128 KiB allowed below.
    TextureTable table = texture_table_from(
        std::make_unique<std::istringstream>(std::string(200000, 'x') + "\nnext\n"));
    std::string_view line;
    ASSERT_TRUE(read_table_line(table, line));
    EXPECT_TRUE(table_line_too_long(table));
    EXPECT_LE(line.size(), std::size_t{128} * 1024);
    // The rest of the long line and "next" are not read.
    EXPECT_FALSE(read_table_line(table, line));
}

// An image name is one word after the final dot, and only that: what is left parses as any
// other field list.
TEST(TakeImageName, TakesOneWordAfterTheFinalDot) {
    // Each case gives the fields, the name expected and what must be left. Where no name is found,
    // the fields must come back unchanged.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {"256 256 4096 . skin.dds", "skin.dds", "256 256 4096 ."},
        {"128 128 64 1088 . p.dds", "p.dds", "128 128 64 1088 ."},
        {"256 256 4096 .", "", "256 256 4096 ."},
        {"256 256 4096 . a b", "", "256 256 4096 . a b"},
        {"256 256 4096 . .", "", "256 256 4096 . ."},
        {"256 256 4096 . ", "", "256 256 4096 . "},
        {". skin.dds", "", ". skin.dds"},
        {"256 256 4096 skin.dds", "", "256 256 4096 skin.dds"},
    };
    for (const auto& [fields, image, left] : cases) {
        SCOPED_TRACE(fields);
        // A copy, because take_image_name shortens the view it is given.
        std::string_view rest = fields;
        EXPECT_EQ(take_image_name(rest), image);
        EXPECT_EQ(rest, left);
    }
    // The same through the whole parse: the name must survive the field parser, and the offset
    // must be read as if no name were there.
    const ParsedEntry parsed = parse_texture_line("dxt1 256 256 4096 . skin.dds");
    EXPECT_FALSE(parsed.fault);
    EXPECT_EQ(parsed.image_name, "skin.dds");
    EXPECT_EQ(parsed.entry.offsets, (std::vector<std::uint32_t>{4096}));
}

}  // namespace
