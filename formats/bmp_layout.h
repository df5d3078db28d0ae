#pragma once

#include <cstddef>
#include <cstdint>

// The published BMP layout, as byte offsets from the start of the file: the 14-byte
// BITMAPFILEHEADER, then an information header that starts with its own size.
namespace bmp {

inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kDataOffsetAt = 10;
inline constexpr std::size_t kInfoSizeAt = 14;
inline constexpr std::size_t kWidthAt = 18;
inline constexpr std::size_t kHeightAt = 22;
inline constexpr std::size_t kBitCountAt = 28;
inline constexpr std::size_t kCompressionAt = 30;
inline constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
inline constexpr std::uint32_t kV4HeaderSize = 108;   // BITMAPV4HEADER
inline constexpr std::size_t kMasksAt = 54;           // after a BITMAPINFOHEADER
inline constexpr std::size_t kRgbMasksEnd = 66;
inline constexpr std::size_t kRgbaMasksEnd = 70;

static_assert(kInfoSizeAt == kFileHeaderSize, "the information header follows the file header");
static_assert(kMasksAt == kFileHeaderSize + kInfoHeaderSize, "masks follow the 40-byte header");
static_assert(kRgbMasksEnd == kMasksAt + 3 * 4 && kRgbaMasksEnd == kMasksAt + 4 * 4,
              "three or four 32-bit masks");

// The bytes of one row of texels in the file: rows are padded to a multiple of 4 bytes.
constexpr std::uint64_t row_bytes(std::uint32_t width, std::uint64_t texel_bytes) {
    return (width * texel_bytes + 3) / 4 * 4;
}

// Compression
inline constexpr std::uint32_t kRgb = 0;
inline constexpr std::uint32_t kBitfields = 3;
inline constexpr std::uint32_t kAlphaBitfields = 6;

}  // namespace bmp
