#include "formats/template_header.h"

#include <gtest/gtest.h>

#include "formats/image_check.h"

namespace {

// Every template that texmonger-templates writes is a real header that its own line takes.
TEST(TemplateHeader, ReadsBackAsAHeaderItsLineTakes) {
    struct Case {
        TextureFormat format;
        ImageFileType type;
        std::uint64_t data_start;
    };
    const Case cases[] = {
        {TextureFormat::Dxt1, ImageFileType::Dds, 128},
        {TextureFormat::Dxt3, ImageFileType::Dds, 128},
        {TextureFormat::Dxt5, ImageFileType::Dds, 128},
        {TextureFormat::Ps2, ImageFileType::Dds, 128},
        {TextureFormat::Ragb, ImageFileType::Bmp, 122},
    };
    for (const Case& c : cases) {
        for (std::uint32_t side : {1u, 6u, 256u}) {
            SCOPED_TRACE(static_cast<int>(c.format) * 1000 + side);
            TextureEntry entry;
            entry.format = c.format;
            entry.widths = {side};
            entry.heights = {side * 2};
            const std::optional<std::string> bytes = template_header(entry);
            ASSERT_TRUE(bytes);
            const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
            const ImageHeader header = read_image_header(data, bytes->size(), bytes->size());
            EXPECT_EQ(header.type, c.type);
            EXPECT_EQ(header.data_start, c.data_start);
            EXPECT_EQ(bytes->size(), c.data_start);
            EXPECT_EQ(check_image_header(header, expectation_of(entry)), std::nullopt);
        }
    }
}

}  // namespace
