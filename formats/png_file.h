#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/rgba_image.h"

// PNG files: read chunk by chunk from the bytes that the caller reads, every chunk checked
// before anything is decoded (png_chunks.h), inflated by stb_image's zlib; written by
// stb_image_write to memory, so the transfer writes them as it writes any image.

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

// An 8-bit RGBA PNG file in the memory that stb_image_write made it in, so that it is never
// copied.
class PngBytes {
public:
    PngBytes(unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    ~PngBytes();
    PngBytes(PngBytes&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
        other.bytes_ = nullptr;
    }
    PngBytes(const PngBytes&) = delete;
    PngBytes& operator=(const PngBytes&) = delete;
    PngBytes& operator=(PngBytes&&) = delete;
    [[nodiscard]] const unsigned char* data() const { return bytes_; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] const unsigned char* begin() const { return bytes_; }
    [[nodiscard]] const unsigned char* end() const { return bytes_ + size_; }

private:
    unsigned char* bytes_;
    std::size_t size_;
};

// An 8-bit RGBA PNG of the picture, with no gamma, colour profile or sRGB chunk.
[[nodiscard]] PngBytes png_bytes(const RgbaImage& image);
