/*
 * Checks template names and the traits table against values spelled out here. Names are built from
 * parsed field texts, so the parser takes part in the first test. The table test goes from format
 * to row and, for DDS kinds, back from kind to format, which shows that the two lookups agree.
 */
#include "formats/texture_formats.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "table/field_parse.h"
#include "table/texture_table.h"

namespace {

using F = TextureFormat;

TEST(TemplateName, UsesTheFieldTextsAndTheFormatsSuffix) {
    // The texts are joined as typed, not as numbers: "+256" keeps its sign in "+256256dxt3.dds".
    const std::tuple<F, const char*, const char*> cases[] = {
        {F::Dxt1, "256 256 0 .", "256256dxt1.dds"}, {F::Dxt3, "+256 256 0 .", "+256256dxt3.dds"},
        {F::Dxt5, "512 256 0 .", "512256dxt5.dds"}, {F::Ragb, "+256 128 0 .", "+256128.bmp"},
        {F::Bgra, "+256 128 0 .", "+256128.bmp"},  // the same BMP as ragb
        {F::Bgr, "64 32 0 .", "6432bgr.bmp"},
    };
    for (const auto& [format, fields, name] : cases) {
        SCOPED_TRACE(fields);
        EXPECT_EQ(template_name(parse_triples(format, fields).entry), name);
    }
    // A ps2 line has its own parser, and its name has no format word before the extension.
    EXPECT_EQ(template_name(parse_ps2_fields("128 64 0 1024 .")), "12864.dds");
}

// Each kind's row as stored files and images know it, written out here, not read from it.
TEST(FormatTraits, EachRowHoldsItsKindsFacts) {
    struct Row {
        F format;
        const char* keyword;
        bool has_levels;
        std::uint64_t bytes_of_8_by_4;  // a level of 8 x 4 texels
        ImageKind image;
        DdsKind dds_kind;
        const char* kind_text;
    };
    // 8 x 4 texels are two DXT blocks: 2 x 8 = 16 bytes for dxt1, 2 x 16 = 32 for dxt3 and dxt5.
    // The others count by texel: 32 x 1 for ps2, 32 x 4 = 128 and 32 x 3 = 96.
    const Row rows[] = {
        {F::Dxt1, "dxt1", true, 16, ImageKind::BlockDds, DdsKind::Dxt1, "DXT1"},
        {F::Dxt3, "dxt3", true, 32, ImageKind::BlockDds, DdsKind::Dxt3, "DXT3"},
        {F::Ps2, "ps2", false, 32, ImageKind::PalettizedDds, DdsKind::Palettized, "palettized"},
        {F::Dxt5, "dxt5", true, 32, ImageKind::BlockDds, DdsKind::Dxt5, "DXT5"},
        {F::Ragb, "ragb", false, 128, ImageKind::Bmp, DdsKind::None, ""},
        {F::Bgra, "bgra", false, 128, ImageKind::Bmp, DdsKind::None, ""},
        {F::Bgr, "bgr", false, 96, ImageKind::Bmp, DdsKind::None, ""},
    };
    // A kind added to the table without a row here fails at once instead of going unchecked.
    ASSERT_EQ(std::size(rows), all_kinds().size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyword);
        const FormatTraits& traits = traits_of(row.format);
        EXPECT_EQ(traits.format, row.format);
        EXPECT_EQ(format_keyword(row.format), row.keyword);
        EXPECT_EQ(traits.has_levels, row.has_levels);
        EXPECT_EQ(level_bytes(row.format, 8, 4), row.bytes_of_8_by_4);
        EXPECT_EQ(traits.image, row.image);
        EXPECT_EQ(traits.dds_kind, row.dds_kind);
        EXPECT_STREQ(dds_kind_text(row.dds_kind), row.kind_text);
        // None stands in three rows, so it can't lead back to one format.
        if (row.dds_kind != DdsKind::None) {
            ASSERT_NE(format_taking(row.dds_kind), nullptr);
            EXPECT_EQ(format_taking(row.dds_kind)->format, row.format);
        }
    }
    EXPECT_EQ(format_taking(DdsKind::Other), nullptr);
    EXPECT_EQ(format_taking(DdsKind::None), nullptr);
}

// A code past the table (a cast from a bad number) is refused, not read from beside it.
TEST(FormatTraits, ACodePastTheTableIsRefused) {
    // The size is the first code past the last row, so this catches a bound that is off by one.
    EXPECT_THROW((void)traits_of(static_cast<F>(all_kinds().size())), std::out_of_range);
    EXPECT_THROW((void)traits_of(static_cast<F>(-1)), std::out_of_range);
}

}  // namespace
