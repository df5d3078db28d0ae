#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "formats/byte_source.h"
#include "formats/png_file.h"
#include "tests/png_pictures.h"

namespace {

// A picture whose texel at (x, y) is `paint`'s, with `random` for noise.
RgbaImage painted(
    std::uint32_t width, std::uint32_t height,
    const std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::mt19937&)>& paint) {
    std::mt19937 random(7);
    RgbaImage picture{width, height, std::vector<unsigned char>(std::size_t{4} * width * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t rgba = paint(x, y, random);
            for (int c = 0; c < 4; ++c) {
                test_png::texel(picture, x, y)[c] =
                    static_cast<unsigned char>(rgba >> (24 - 8 * c));
            }
        }
    }
    return picture;
}

struct Case {
    const char* what;
    RgbaImage picture;
    double most_of_stored;  // the file's most bytes, as a share of the rows stored
};

// The file is made a megabyte of rows at a time over the picture's own memory, each piece
// compressed or stored: whatever the mix, it reads back as the picture, with every CRC and
// the Adler-32 checked, and is never much longer than its rows stored.
TEST(PngWrite, FilesReadBackAsTheirPictures) {
    const auto noise = [](std::uint32_t, std::uint32_t, std::mt19937& r) { return r(); };
    const auto ramp = [](std::uint32_t x, std::uint32_t y, std::mt19937&) {
        return (x * 3 + y) << 8 | 0xFF;
    };
    const Case cases[] = {
        {"one texel, shorter than the file's header", painted(1, 1, noise), 60},
        {"noise: every piece stored", painted(700, 600, noise), 1.001},
        {"a ramp: every piece compressed", painted(700, 600, ramp), 0.1},
        {"noise above, a ramp below: stored then compressed pieces",
         painted(700, 600,
                 [&](std::uint32_t x, std::uint32_t y, std::mt19937& r) {
                     return y < 300 ? noise(x, y, r) : ramp(x, y, r);
                 }),
         0.6},
        {"pieces that alternate",
         painted(300, 2000,
                 [&](std::uint32_t x, std::uint32_t y, std::mt19937& r) {
                     return (y / 700) % 2 == 0 ? ramp(x, y, r) : noise(x, y, r);
                 }),
         0.6},
        {"a row longer than a piece", painted(300000, 2, noise), 1.001},
        {"one texel a row", painted(1, 5000, ramp), 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = test_png::png_of(c.picture);
        const std::uint64_t stored = (std::uint64_t{4} * c.picture.width + 1) * c.picture.height;
        EXPECT_LE(static_cast<double>(file.size()), c.most_of_stored * static_cast<double>(stored));
        MemorySource source(reinterpret_cast<const unsigned char*>(file.data()), file.size());
        const std::optional<RgbaImage> read =
            read_png(source, PngSize{c.picture.width, c.picture.height});
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->texels, c.picture.texels);
        EXPECT_EQ(test_png::picture_of(file).texels, c.picture.texels);
    }
}

// A picture whose rows would not fit one data chunk is refused before any work.
TEST(PngFits, TheDataMustFitOneChunk) {
    EXPECT_TRUE(fits_a_png(8192, 8192));
    EXPECT_TRUE(fits_a_png(16384, 32000));
    EXPECT_FALSE(fits_a_png(16384, 32768));
    EXPECT_FALSE(fits_a_png(0x7FFFFFFF, 1));
}

}  // namespace
