#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/rgba_image.h"

// PNG files: read chunk by chunk from the bytes that the caller reads, every chunk checked
// before anything is decoded (png_chunks.h), inflated by stb_image's zlib; written to
// memory, compressed by stb_image_write's zlib, so the transfer writes them as it writes any
// image.

// The PNG signature, which marks a file that Compile reads as a PNG whatever its name.
[[nodiscard]] bool has_png_signature(const unsigned char* bytes, std::size_t count);

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size that the file's header declares, read without decoding anything; nothing when
// the file does not start as a PNG does, or its first bytes could not be read.
[[nodiscard]] std::optional<PngSize> read_png_size(ByteSource& file);

// The picture as 8-bit RGBA, whatever the file stores (16-bit, palette, grey, interlaced).
// Pictures of another width or height than `expected`, the largest decoded, are never
// decoded. Nothing for a damaged file, or for one whose reads failed (the source then says
// so); memory running out throws std::bad_alloc.
[[nodiscard]] std::optional<RgbaImage> read_png(ByteSource& file, const PngSize& expected);

// An 8-bit RGBA PNG file, made in the memory of the picture it shows, so that the picture is
// never held twice: its first bytes are there, and the few that did not fit follow aside.
struct PngBytes {
    std::vector<unsigned char> memory;  // the file's first `in_place` bytes
    std::size_t in_place = 0;
    std::vector<unsigned char> rest;  // the bytes after them
    [[nodiscard]] std::size_t size() const { return in_place + rest.size(); }
};

// Whether a picture of that size fits one PNG file as png_bytes writes it.
[[nodiscard]] bool fits_a_png(std::uint32_t width, std::uint32_t height);

// An 8-bit RGBA PNG of the picture, which it takes, with no gamma, colour profile or sRGB
// chunk. Its size must fit a PNG file.
[[nodiscard]] PngBytes png_bytes(RgbaImage&& image);
