#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <random>

#include "formats/png_chunks.h"
#include "formats/png_file.h"
#include "formats/stb_memory.h"
#include "tests/temp_folder.h"

// stb_image_write's zlib, which its header declares only with its code.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace {

using Bytes = std::vector<unsigned char>;

void put32(Bytes& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t crc_of(const unsigned char* bytes, std::size_t count) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFU;
}

void put_chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, crc_of(&png[start], png.size() - start));
}

Bytes zlib_of(const Bytes& raw) {
    int length = 0;
    unsigned char* packed = stbi_zlib_compress(const_cast<unsigned char*>(raw.data()),
                                               static_cast<int>(raw.size()), &length, 8);
    Bytes out(packed, packed + length);
    stb_release(packed);
    return out;
}

struct Kind {
    unsigned colour;
    unsigned depth;
    bool interlaced;
    bool transparency;
};

struct Png {
    Bytes header;
    Bytes palette;
    Bytes transparency;
    Bytes raw;  // filtered rows, as they inflate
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

Bytes file_of(const Png& png, const Bytes& zlib) {
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(file, "IHDR", png.header);
    if (!png.palette.empty()) put_chunk(file, "PLTE", png.palette);
    if (!png.transparency.empty()) put_chunk(file, "tRNS", png.transparency);
    // Two IDAT chunks, so that the data is joined.
    const Bytes first(zlib.begin(), zlib.begin() + static_cast<std::ptrdiff_t>(zlib.size() / 2));
    const Bytes second(zlib.begin() + static_cast<std::ptrdiff_t>(zlib.size() / 2), zlib.end());
    put_chunk(file, "IDAT", first);
    put_chunk(file, "IDAT", second);
    put_chunk(file, "IEND", {});
    return file;
}

class PngDecode : public test_files::TempFolderTest {
protected:
    // Our reading of the file, or nothing.
    std::optional<RgbaImage> read(const Bytes& file, std::uint32_t width, std::uint32_t height) {
        write("x.png", std::string(file.begin(), file.end()));
        FileStream stream = open_for_reading(path("x.png").string());
        std::optional<RgbaImage> image = read_png(stream, file.size(), PngSize{width, height});
        EXPECT_FALSE(stream.failed);
        (void)close_stream(stream);
        return image;
    }
};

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
    const Kind kinds[] = {
        {0, 1, false, false},  {0, 2, true, false},  {0, 4, false, true},  {0, 8, false, true},
        {0, 16, true, true},   {2, 8, false, true},  {2, 16, false, true}, {2, 8, true, false},
        {3, 1, false, false},  {3, 2, true, true},   {3, 4, false, true},  {3, 8, true, true},
        {4, 8, false, false},  {4, 16, true, false}, {6, 8, false, false}, {6, 8, true, false},
        {6, 16, false, false},
    };
    unsigned seed = 1;
    for (const Kind& kind : kinds) {
        for (const auto& [width, height] :
             {std::pair{13U, 7U}, std::pair{1U, 9U}, std::pair{33U, 1U}}) {
            const Png png = random_png(kind, width, height, seed++);
            const Bytes file = file_of(png, zlib_of(png.raw));
            const std::optional<RgbaImage> ours = read(file, width, height);
            SCOPED_TRACE("colour " + std::to_string(kind.colour) + ", depth " +
                         std::to_string(kind.depth) + (kind.interlaced ? ", interlaced" : "") +
                         (kind.transparency ? ", tRNS" : "") + ", " + std::to_string(width) +
                         " x " + std::to_string(height));
            ASSERT_TRUE(ours.has_value());
            EXPECT_EQ(ours->texels, stb_reading(file));
        }
    }
}

// Damage that stb_image would let through, or pay for in memory.
TEST_F(PngDecode, DamagedFilesAreRefused) {
    const Kind rgba{6, 8, false, false};
    const Png good = random_png(rgba, 64, 64, 7);
    const Bytes zlib = zlib_of(good.raw);
    ASSERT_TRUE(read(file_of(good, zlib), 64, 64).has_value());

    Png palette = random_png({3, 8, false, false}, 64, 64, 8);
    palette.palette.resize(6);  // 2 entries; the indices go up to 255

    Bytes bad_adler = zlib;
    bad_adler.back() ^= 1;

    Bytes flipped = file_of(good, zlib);
    flipped[flipped.size() - 30] ^= 0x10;  // in the last IDAT: its CRC fails

    Png bomb = good;
    bomb.raw.resize(bomb.raw.size() * 64, 0);  // inflates far past the header's size

    Png filter = good;
    filter.raw[0] = 5;

    Bytes short_tail = file_of(good, zlib);
    short_tail.resize(short_tail.size() - 12);  // no IEND
    short_tail.insert(short_tail.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 0, 0});

    Bytes short_data = good.raw;
    short_data.resize(short_data.size() - 65);

    const std::pair<const char*, Bytes> rows[] = {
        {"a palette index past PLTE", file_of(palette, zlib_of(palette.raw))},
        {"a zlib checksum that fails", file_of(good, bad_adler)},
        {"a CRC that fails", flipped},
        {"data that inflates past the header's size", file_of(bomb, zlib_of(bomb.raw))},
        {"an unknown filter", file_of(filter, zlib_of(filter.raw))},
        {"a last chunk shorter than 12 bytes", short_tail},
        {"data that inflates short of the header's size", file_of(good, zlib_of(short_data))},
    };
    for (const auto& [what, file] : rows) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(read(file, 64, 64).has_value());
    }
}

}  // namespace
