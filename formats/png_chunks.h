#pragma once

#include <cstdint>
#include <vector>

#include "formats/byte_source.h"

// A PNG file's chunks, walked and checked before anything is decoded: every chunk lies in
// the file, and its CRC holds; the header is one that PNG allows; a palette and its
// transparency fit; the compressed data is no larger than what the header's size can
// need. Memory stays within that size, whatever the file declares.

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    unsigned depth = 0;       // bits per sample: 1, 2, 4, 8 or 16
    unsigned colour = 0;      // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;  // Adam7
};

struct PngChunks {
    PngHeader header;
    std::vector<unsigned char> palette;       // PLTE: 3 bytes an entry
    std::vector<unsigned char> transparency;  // tRNS, as stored
    std::vector<unsigned char> data;          // every IDAT, joined: one zlib stream
};

enum class PngWalk { Read, Damaged, CouldNotRead };

// A chunk's CRC (of its type and data), and the zlib stream's Adler-32 (of what it inflates
// to), as PNG computes them; `previous`, the value of the bytes before, goes on from them.
[[nodiscard]] std::uint32_t png_crc(const unsigned char* bytes, std::size_t count,
                                    std::uint32_t previous = 0);
[[nodiscard]] std::uint32_t zlib_adler32(const unsigned char* bytes, std::uint64_t count,
                                         std::uint32_t previous = 1);

// Samples in a texel for the header's colour type.
[[nodiscard]] unsigned png_channels(const PngHeader& header);

// One pass of the picture's rows (the whole picture, or one of Adam7's seven): its texels
// are those at x0 + i * dx, y0 + j * dy.
struct PngPass {
    std::uint32_t x0, y0, dx, dy;
    std::uint32_t width, height;
    std::uint64_t row_bytes;  // without the filter byte
};
// The passes that hold texels, in the order the data stores them.
[[nodiscard]] std::vector<PngPass> png_passes(const PngHeader& header);

// The bytes that the zlib stream must inflate to: each pass's rows, each with its filter
// byte.
[[nodiscard]] std::uint64_t png_inflated_size(const PngHeader& header);

// CouldNotRead: a read of the source failed at the system.
[[nodiscard]] PngWalk walk_png_chunks(ByteSource& source, PngChunks& chunks);
