/*
 * Builds headers in memory for each format and checks them in two ways. The first test passes
 * template_header's bytes through read_image_header and then check_image_header, so that the
 * writer, the reader and the line's own expectation must agree. The second reads the size field
 * straight from the bytes. No texels follow the headers and no file is touched.
 */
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
        {TextureFormat::Bgra, ImageFileType::Bmp, 122},
        {TextureFormat::Bgr, ImageFileType::Bmp, 54},
    };
    for (const Case& c : cases) {
        // Sides 1 and 6 are no multiple of 4, so DXT blocks and bgr rows need rounding up: 6
        // texels of 3 bytes make 18, padded to 20. The height is twice the width so that swapping
        // the two would show.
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

// A DXT header's linear size is level 0's bytes: whole blocks, as the texels that follow.
TEST(TemplateHeader, DxtLinearSizeCountsWholeBlocks) {
    struct Case {
        TextureFormat format;
        std::uint32_t width;
        std::uint32_t height;
        std::uint32_t linear_size;
    };
    // Sizes round up to blocks of 4 x 4: 6 x 6 is 2 x 2 blocks of 8 bytes, 32; 2 x 8 in DXT3 is 1
    // x 2 blocks of 16, also 32.
    const Case cases[] = {
        {TextureFormat::Dxt1, 2, 2, 8},         {TextureFormat::Dxt5, 1, 1, 16},
        {TextureFormat::Dxt1, 6, 6, 32},        {TextureFormat::Dxt3, 2, 8, 32},
        {TextureFormat::Dxt1, 256, 256, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TextureEntry entry;
        entry.format = c.format;
        entry.widths = {c.width};
        entry.heights = {c.height};
        const std::optional<std::string> bytes = template_header(entry);
        ASSERT_TRUE(bytes);
        std::uint32_t linear_size = 0;
        // The field is little-endian at bytes 20 to 23, so the highest byte is taken first.
        for (int i = 3; i >= 0; --i) {
            linear_size = linear_size << 8 | static_cast<unsigned char>((*bytes)[20 + i]);
        }
        EXPECT_EQ(linear_size, c.linear_size);
    }
}

}  // namespace
