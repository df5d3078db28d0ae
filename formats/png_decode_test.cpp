/*
 * Tests PNG reading with stb_image as the reference: random pictures are built as files, read by
 * read_png and by stb, and their texels compared byte for byte. A second test hands over damaged
 * files, which must yield no picture. The random pictures come from fixed seeds, so a failure
 * comes back on the next run.
 */
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <random>

#include "formats/png_chunks.h"
#include "formats/png_file.h"
#include "formats/stb_memory.h"
#include "tests/png_builder.h"

namespace {

using test_png::Bytes;
using test_png::file_of;
using test_png::Png;
using test_png::put32;
using test_png::zlib_of;

// What random_png varies; colour and depth must be a pair that PNG allows, as nothing here checks
// it.
struct Kind {
    unsigned colour;
    unsigned depth;
    bool interlaced;
    bool transparency;
};

// Random rows with random filters: any such bytes are a picture. A palette has every
// entry that an index of the depth can name.
Png random_png(const Kind& kind, std::uint32_t width, std::uint32_t height, unsigned seed) {
    std::mt19937 random(seed);
    Png png;
    put32(png.header, width);
    put32(png.header, height);
    png.header.insert(png.header.end(), {static_cast<unsigned char>(kind.depth),
                                         static_cast<unsigned char>(kind.colour), 0, 0,
                                         static_cast<unsigned char>(kind.interlaced ? 1 : 0)});
    const PngHeader header{width, height, kind.depth, kind.colour, kind.interlaced};
    // The layout comes from the code under test, but stb works it out on its own, so a wrong pass
    // would show up in the comparison.
    for (const PngPass& pass : png_passes(header)) {
        for (std::uint32_t y = 0; y < pass.height; ++y) {
            png.raw.push_back(static_cast<unsigned char>(random() % 5));
            for (std::uint64_t i = 0; i < pass.row_bytes; ++i) {
                png.raw.push_back(static_cast<unsigned char>(random()));
            }
        }
    }
    if (kind.colour == 3) {
        for (unsigned i = 0; i < 3 * (1U << kind.depth); ++i) {
            png.palette.push_back(static_cast<unsigned char>(random()));
        }
    }
    if (kind.transparency) {
        // Half the palette and one more: at depth 4, 9 of 16 entries have an alpha and the rest
        // must read as opaque.
        const std::size_t count = kind.colour == 3   ? (1U << kind.depth) / 2 + 1
                                  : kind.colour == 0 ? 2
                                                     : 6;
        for (std::size_t i = 0; i < count; ++i) {
            // Keys of few bits, so that some texels match them.
            png.transparency.push_back(
                static_cast<unsigned char>(kind.colour == 3 ? random() : random() % 2));
        }
    }
    return png;
}

class PngDecode : public ::testing::Test {
protected:
    // Our reading of the file, or nothing.
    std::optional<RgbaImage> read(const Bytes& file, std::uint32_t width, std::uint32_t height) {
        MemorySource source(file.data(), file.size());
        return read_png(source, PngSize{width, height});
    }
};

// Asks for 4 channels whatever the file holds, to match our RGBA; empty when stb refuses the file.
Bytes stb_reading(const Bytes& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* texels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width,
                                            &height, &channels, 4);
    if (texels == nullptr) return {};
    Bytes out(texels, texels + std::size_t{4} * width * height);
    stbi_image_free(texels);
    return out;
}

TEST_F(PngDecode, EveryKindOfPngReadsAsStbImageReadsIt) {
    // Colour, depth, interlaced, tRNS: every pair of colour and depth that PNG allows, with tRNS
    // only where there is no alpha channel.
    const Kind kinds[] = {
        {0, 1, false, false},  {0, 2, true, false},  {0, 4, false, true},  {0, 8, false, true},
        {0, 16, true, true},   {2, 8, false, true},  {2, 16, false, true}, {2, 8, true, false},
        {3, 1, false, false},  {3, 2, true, true},   {3, 4, false, true},  {3, 8, true, true},
        {4, 8, false, false},  {4, 16, true, false}, {6, 8, false, false}, {6, 8, true, false},
        {6, 16, false, false},
    };
    unsigned seed = 1;
    for (const Kind& kind : kinds) {
        // 13 by 7 leaves partly filled bytes at small depths; 1 by 9 drops the Adam7 passes that
        // start right of the first column, and 33 by 1 those that start below the first row.
        for (const auto& [width, height] :
             {std::pair{13U, 7U}, std::pair{1U, 9U}, std::pair{33U, 1U}}) {
            const Png png = random_png(kind, width, height, seed++);
            const Bytes file = file_of(png, zlib_of(png.raw));
            const std::optional<RgbaImage> ours = read(file, width, height);
            SCOPED_TRACE("colour " + std::to_string(kind.colour) + ", depth " +
                         std::to_string(kind.depth) + (kind.interlaced ? ", interlaced" : "") +
                         (kind.transparency ? ", tRNS" : "") + ", " + std::to_string(width) +
                         " x " + std::to_string(height));
            // Stops here on a refusal, as the next line needs a picture.
            ASSERT_TRUE(ours.has_value());
            EXPECT_EQ(ours->texels, stb_reading(file));
        }
    }
}

// Damage that stb_image would let through, or pay for in memory.
TEST_F(PngDecode, DamagedFilesAreRefused) {
    // The undamaged file must be read first, or the refusals below would prove nothing about the
    // damage.
    const Png good = test_png::counting_png(64, 64, 6, 4);
    ASSERT_TRUE(read(file_of(good, zlib_of(good.raw)), 64, 64).has_value());
    for (const test_png::DamagedPng& damaged : test_png::damaged_pngs(64, 64)) {
        SCOPED_TRACE(damaged.what);
        EXPECT_FALSE(read(damaged.file, 64, 64).has_value());
    }
}

}  // namespace
