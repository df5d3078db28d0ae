#include "formats/texture_formats.h"

#include <gtest/gtest.h>

#include "table/field_parse.h"

namespace {

TEST(TemplateName, UsesTheFieldTextsAndTheFormatsSuffix) {
    using F = TextureFormat;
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
    EXPECT_EQ(template_name(parse_ps2_fields("128 64 0 1024 .")), "12864.dds");
}

// The DDS kinds a line takes are the kinds the header reader names, and back.
TEST(FormatTraits, EachDdsKindBelongsToOneFormat) {
    for (const DdsKind kind : {DdsKind::Dxt1, DdsKind::Dxt3, DdsKind::Dxt5, DdsKind::Palettized}) {
        const FormatTraits* traits = format_taking(kind);
        ASSERT_NE(traits, nullptr);
        EXPECT_EQ(traits->dds_kind, kind);
    }
    EXPECT_EQ(format_taking(DdsKind::Other), nullptr);
    EXPECT_EQ(format_taking(DdsKind::None), nullptr);
    EXPECT_STREQ(dds_kind_text(DdsKind::Dxt3), "DXT3");
}

}  // namespace
