#pragma once

// PNG files built chunk by chunk, for tests of what a reader makes of every kind of PNG file
// and of damaged ones.

#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/png_chunks.h"
#include "formats/stb_memory.h"

// stb_image_write's zlib, which its header declares only with its code.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace test_png {

using Bytes = std::vector<unsigned char>;

// A PNG file's parts: the IHDR chunk's data, a palette and its transparency when there are
// any, and the filtered rows that its data inflates to.
struct Png {
    Bytes header;
    Bytes palette;
    Bytes transparency;
    Bytes raw;
};

// stb_image_write's zlib, which its header declares only with its code.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

inline void put32(Bytes& to, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back(static_cast<unsigned char>(value >> shift));
}

inline void put_chunk(Bytes& png, const char* type, const Bytes& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(png, png_crc(&png[start], png.size() - start));
}

inline Bytes zlib_of(const Bytes& raw) {
    int length = 0;
    unsigned char* packed = stbi_zlib_compress(const_cast<unsigned char*>(raw.data()),
                                               static_cast<int>(raw.size()), &length, 8);
    Bytes out(packed, packed + length);
    stb_release(packed);
    return out;
}

inline Bytes file_of(const Png& png, const Bytes& zlib) {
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

// A width x height PNG of one colour type and depth 8, every row unfiltered, its samples
// counting up.
inline Png counting_png(std::uint32_t width, std::uint32_t height, unsigned char colour,
                        unsigned channels) {
    Png png;
    put32(png.header, width);
    put32(png.header, height);
    png.header.insert(png.header.end(), {8, colour, 0, 0, 0});
    for (std::uint32_t y = 0; y < height; ++y) {
        png.raw.push_back(0);
        for (std::uint32_t i = 0; i < width * channels; ++i) {
            png.raw.push_back(static_cast<unsigned char>(i * 7 + y));
        }
    }
    return png;
}

// A zlib stream that inflates to 1 + 258 x `matches` zero bytes, written directly (fixed
// Huffman codes: a literal 0, then matches of 258 bytes at distance 1), so that a test
// never holds what it inflates to.
inline Bytes zero_bomb(std::size_t matches) {
    Bytes out = {0x78, 0x01};
    std::uint64_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t code, int length) {  // a Huffman code, high bit first
        for (int i = length - 1; i >= 0; --i) {
            bits |= static_cast<std::uint64_t>((code >> i) & 1) << count;
            if (++count == 8) {
                out.push_back(static_cast<unsigned char>(bits));
                bits = 0;
                count = 0;
            }
        }
    };
    put(1, 1);  // the last block
    put(1, 1);  // of fixed codes (type 01, its low bit first)
    put(0, 1);
    put(0x30, 8);  // the literal 0
    for (std::size_t i = 0; i < matches; ++i) {
        put(0xC5, 8);  // length 258
        put(0, 5);     // distance 1
    }
    put(0, 7);  // the end of the block
    if (count != 0) out.push_back(static_cast<unsigned char>(bits));
    const std::uint64_t inflated = 1 + std::uint64_t{258} * matches;
    put32(out, static_cast<std::uint32_t>((inflated % 65521) << 16 | 1));  // Adler-32 of zeros
    return out;
}

struct DamagedPng {
    const char* what;
    Bytes file;
};

// Damage that a reader must refuse, each in a width x height file (at least 16 x 16): each
// would get past stb_image alone, or cost it far more memory than the picture.
inline std::vector<DamagedPng> damaged_pngs(std::uint32_t width, std::uint32_t height) {
    const Png good = counting_png(width, height, 6, 4);
    const Bytes zlib = zlib_of(good.raw);
    std::vector<DamagedPng> damaged;

    Png palette = counting_png(width, height, 3, 1);  // indices up to 255
    palette.palette = {0, 0, 0, 255, 255, 255};       // 2 entries
    damaged.push_back({"a palette index past PLTE", file_of(palette, zlib_of(palette.raw))});

    Bytes bad_adler = zlib;
    bad_adler.back() ^= 1;
    damaged.push_back({"a zlib checksum that fails", file_of(good, bad_adler)});

    Bytes flipped = file_of(good, zlib);
    flipped[flipped.size() - 20] ^= 0x10;  // in the last IDAT's data: its CRC fails
    damaged.push_back({"a CRC that fails", flipped});

    // 64 MiB of zeros, in more data than the picture can need; and 129 times the picture
    // in less.
    damaged.push_back(
        {"an inflate bomb of 64 MiB", file_of(good, zero_bomb((std::size_t{64} << 20) / 258))});
    damaged.push_back({"data that inflates past the header's size",
                       file_of(good, zero_bomb(std::size_t{2} * width * height))});

    Png filter = good;
    filter.raw[0] = 5;
    damaged.push_back({"an unknown filter", file_of(filter, zlib_of(filter.raw))});

    Bytes short_tail = file_of(good, zlib);
    short_tail.resize(short_tail.size() - 12);  // no IEND, but a chunk of 10 bytes
    short_tail.insert(short_tail.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd', 0, 0});
    damaged.push_back({"a last chunk shorter than 12 bytes", short_tail});

    Bytes short_data = good.raw;
    short_data.resize(short_data.size() - width - 1);
    damaged.push_back(
        {"data that inflates short of the header's size", file_of(good, zlib_of(short_data))});
    return damaged;
}

}  // namespace test_png
