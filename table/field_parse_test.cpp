/*
 * Runs short hand-written field lists through parse_triples and parse_ps2_fields, checks the
 * entries they fill, and hands such entries to check_entry_shape. Splitting and reading the fields
 * is one step, and judging the sizes is a second one. So a list like "256 ." parses without a
 * fault and is refused only by the shape check.
 */
#include "table/field_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string fields_of(int count) {
    std::string fields;
    for (int i = 0; i < count; ++i) fields += "8 ";
    return fields;
}

TEST(ParseTriples, TakesUpTo99FieldsAndRefusesA100th) {
    // A list may end with its dot or simply after the last field's space. The limit counts the
    // same in both, as the dot is no field: 99 fields make 33 triples.
    for (const std::string& end : {std::string("."), std::string()}) {
        SCOPED_TRACE(end);
        const ParsedEntry ok = parse_triples(TextureFormat::Dxt1, fields_of(99) + end);
        EXPECT_FALSE(ok.fault);
        EXPECT_EQ(ok.entry.widths.size(), 33u);
        EXPECT_EQ(ok.entry.offsets.size(), 33u);
        const ParsedEntry refused = parse_triples(TextureFormat::Dxt1, fields_of(100) + end);
        // An ASSERT, since the next line reads through the optional, which must hold a fault.
        ASSERT_TRUE(refused.fault);
        EXPECT_EQ(refused.fault->kind, TableFaultKind::FieldList);
    }
}

TEST(ParseTriples, KeepsTextsAndNumbersInLineOrder) {
    const ParsedEntry parsed = parse_triples(TextureFormat::Dxt5, "+256 256 4096 128 128 36864 .");
    ASSERT_FALSE(parsed.fault);
    EXPECT_EQ(parsed.entry.format, TextureFormat::Dxt5);
    // The sign stays in the text while the number beside it is plain 256.
    EXPECT_EQ(parsed.entry.width_texts, (std::vector<std::string>{"+256", "128"}));
    EXPECT_EQ(parsed.entry.height_texts, (std::vector<std::string>{"256", "128"}));
    EXPECT_EQ(parsed.entry.widths, (std::vector<std::uint32_t>{256, 128}));
    EXPECT_EQ(parsed.entry.heights, (std::vector<std::uint32_t>{256, 128}));
    EXPECT_EQ(parsed.entry.offsets, (std::vector<std::uint32_t>{4096, 36864}));
}

TEST(ParseTriples, ADotThatIsNotAllThatIsLeftIsAField) {
    // The space after the dot makes it a fourth field: it opens a second triple as a width text,
    // with 0 as its number.
    const ParsedEntry parsed = parse_triples(TextureFormat::Dxt1, "256 256 4096 . ");
    ASSERT_FALSE(parsed.fault);
    EXPECT_EQ(parsed.entry.width_texts, (std::vector<std::string>{"256", "."}));
    EXPECT_EQ(parsed.entry.widths, (std::vector<std::uint32_t>{256, 0}));
}

TEST(ParsePs2Fields, ReadsFourFieldsAndIgnoresTheRest) {
    const TextureEntry entry = parse_ps2_fields("128 128 64 1088 9 9");
    EXPECT_EQ(entry.format, TextureFormat::Ps2);
    EXPECT_EQ(entry.widths, (std::vector<std::uint32_t>{128}));
    EXPECT_EQ(entry.heights, (std::vector<std::uint32_t>{128}));
    EXPECT_EQ(entry.palette_offset, 64u);
    EXPECT_EQ(entry.offsets, (std::vector<std::uint32_t>{1088}));
    // Without a space after it, 1088 is not taken as a field, so no texture offset is stored.
    EXPECT_TRUE(parse_ps2_fields("128 128 64 1088").offsets.empty());
}

struct ShapeCase {
    TextureFormat format;
    const char* fields;
    // Empty where the shape check must accept the entry.
    std::optional<EntryShape> shape;
};

TEST(CheckEntryShape, RefusesWhatATransferCannotFollow) {
    using F = TextureFormat;
    // Later dxt widths may skip levels: 256 to 64 passes, and so does 96 to 1 (48, 24, 12, 6, 3,
    // 1, fractions dropped). An equal, larger or off-chain width such as 100 does not. The size
    // rows sit on both sides of 4294967295 bytes: Dxt1 at 65536 x 65536 is 16384 x 16384 blocks of
    // 8 bytes, 2147483648, and doubling the width gives 4294967296, one too many.
    const ShapeCase cases[] = {
        {F::Dxt1, "256 256 0 128 128 1 1 1 2 .", std::nullopt},
        {F::Dxt1, "256 256 0 64 64 1 .", std::nullopt},
        {F::Dxt5, "96 96 0 1 1 1 .", std::nullopt},
        {F::Dxt1, "0 0 0 .", std::nullopt},
        {F::Dxt1, ".", EntryShape::NoTriple},
        {F::Dxt1, "256 .", EntryShape::IncompleteTriple},
        {F::Dxt1, "256 256 0 128 .", EntryShape::IncompleteTriple},
        {F::Dxt3, "256 256 0 0 0 0 .", EntryShape::ZeroWidth},
        {F::Dxt3, "256 256 0 256 256 0 .", EntryShape::WidthNotHalving},
        {F::Dxt3, "256 256 0 512 512 0 .", EntryShape::WidthNotHalving},
        {F::Dxt3, "256 256 0 100 100 0 .", EntryShape::WidthNotHalving},
        {F::Dxt3, "256 256 0 4294967295 1 0 .", EntryShape::WidthNotHalving},
        {F::Dxt5, "65536 65532 0 .", std::nullopt},
        // 65533 rows end inside a block row: whole blocks, 4294967296 bytes.
        {F::Dxt5, "65536 65533 0 .", EntryShape::LevelTooLarge},
        {F::Dxt5, "65536 65536 0 .", EntryShape::LevelTooLarge},
        {F::Dxt1, "65536 65536 0 .", std::nullopt},
        {F::Dxt1, "131072 65536 0 .", EntryShape::LevelTooLarge},
        {F::Dxt1, "256 256 0 128 4294967295 0 .", EntryShape::LevelTooLarge},
        {F::Ragb, "32768 32767 0 .", std::nullopt},
        {F::Ragb, "32768 32768 0 .", EntryShape::LevelTooLarge},
        {F::Ragb, "8 8 0 .", std::nullopt},
        {F::Ragb, "8 8 .", EntryShape::RagbFields},
        {F::Ragb, ".", EntryShape::RagbFields},
        {F::Bgra, "8 8 .", EntryShape::RagbFields},
        {F::Bgr, "8 .", EntryShape::RagbFields},
        {F::Bgra, "32768 32767 0 .", std::nullopt},
        {F::Bgra, "32768 32768 0 .", EntryShape::LevelTooLarge},
        {F::Bgr, "65536 21845 0 .", std::nullopt},  // 3 x 65536 x 21845 = 4294901760
        {F::Bgr, "65536 21846 0 .", EntryShape::LevelTooLarge},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.fields);
        const ParsedEntry parsed = parse_triples(c.format, c.fields);
        ASSERT_FALSE(parsed.fault);
        const std::optional<TableFault> fault = check_entry_shape(parsed.entry);
        // Stops the test on a mismatch, so c.shape is known to hold a value when it is
        // dereferenced below.
        ASSERT_EQ(fault.has_value(), c.shape.has_value());
        if (fault) {
            EXPECT_EQ(fault->kind, TableFaultKind::Unfollowable);
            EXPECT_EQ(fault->shape, *c.shape);
        }
    }
    // The closing dot has no space after it, so only three fields count here; the next list's 16
    // has one and completes the four.
    EXPECT_EQ(check_entry_shape(parse_ps2_fields("8 8 0 ."))->shape, EntryShape::Ps2Fields);
    EXPECT_FALSE(check_entry_shape(parse_ps2_fields("8 8 0 16 ")));
    // At one byte a texel, 65536 x 65537 is 4295032832 bytes, past 32 bits.
    EXPECT_EQ(check_entry_shape(parse_ps2_fields("65536 65537 0 16 "))->shape,
              EntryShape::LevelTooLarge);
}

}  // namespace
