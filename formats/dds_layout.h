#pragma once

#include <cstddef>
#include <cstdint>

// The published DDS layout, as byte offsets from the start of the file: the "DDS " magic,
// the 124-byte DDS_HEADER with its 32-byte DDS_PIXELFORMAT, and the 20-byte DX10 extension
// that follows it when the FourCC is "DX10". All fields are little-endian 32-bit words.
namespace dds {

inline constexpr std::uint32_t kMagic = 0x20534444;  // "DDS "
inline constexpr std::uint32_t kHeaderSize = 124;    // the value of the size field
inline constexpr std::size_t kDataStart = 128;
inline constexpr std::size_t kDx10DataStart = 148;

inline constexpr std::size_t kSizeAt = 4;
inline constexpr std::size_t kFlagsAt = 8;
inline constexpr std::size_t kHeightAt = 12;
inline constexpr std::size_t kWidthAt = 16;
inline constexpr std::size_t kPitchAt = 20;
inline constexpr std::size_t kMipmapCountAt = 28;
inline constexpr std::size_t kReservedAt = 32;  // 11 words
inline constexpr std::size_t kReservedWords = 11;
inline constexpr std::size_t kGimpMarkAt = 32;  // GIMP writes "GIMP-DDS" here,
inline constexpr std::size_t kGimpCodeAt = 44;  // and the name of its encoding here
inline constexpr std::size_t kPixelFormatAt = 76;
inline constexpr std::uint32_t kPixelFormatSize = 32;
inline constexpr std::size_t kPixelFlagsAt = 80;
inline constexpr std::size_t kFourCCAt = 84;
inline constexpr std::size_t kCapsAt = 108;
inline constexpr std::size_t kCaps2At = 112;
inline constexpr std::size_t kDxgiFormatAt = 128;
inline constexpr std::size_t kDimensionAt = 132;
inline constexpr std::size_t kMiscFlagAt = 136;
inline constexpr std::size_t kArraySizeAt = 140;

static_assert(kDataStart == 4 + kHeaderSize, "the magic, then the header");
static_assert(kReservedAt + 4 * kReservedWords == kPixelFormatAt,
              "the reserved words, then the pixel format");
static_assert(kPixelFormatAt + 4 == kPixelFlagsAt && kPixelFlagsAt + 4 == kFourCCAt,
              "the pixel format's size, flags and FourCC");
static_assert(kPixelFormatAt + kPixelFormatSize == kCapsAt, "the pixel format, then the caps");
static_assert(kCaps2At + 4 * 4 == kDataStart, "caps2, caps3, caps4 and a reserved word end it");
static_assert(kArraySizeAt + 8 == kDx10DataStart, "array size and misc flags 2 end DX10");

// DDS_HEADER flags
inline constexpr std::uint32_t kCapsFlag = 0x1;
inline constexpr std::uint32_t kHeightFlag = 0x2;
inline constexpr std::uint32_t kWidthFlag = 0x4;
inline constexpr std::uint32_t kPitchFlag = 0x8;
inline constexpr std::uint32_t kPixelFormatFlag = 0x1000;
inline constexpr std::uint32_t kMipmapCountFlag = 0x20000;
inline constexpr std::uint32_t kLinearSizeFlag = 0x80000;
// DDS_PIXELFORMAT flags
inline constexpr std::uint32_t kFourCCFlag = 0x4;
inline constexpr std::uint32_t kPaletteIndexed8Flag = 0x20;
inline constexpr std::uint32_t kNormalFlag = 0x80000000u;  // GIMP's mark of a normal map
// caps
inline constexpr std::uint32_t kTextureCaps = 0x1000;
inline constexpr std::uint32_t kCubemapCaps2 = 0x200;
inline constexpr std::uint32_t kVolumeCaps2 = 0x200000;
// DX10
// A FourCC's four characters as the little-endian word that the header holds.
constexpr std::uint32_t four_cc(const char* text) {
    return std::uint32_t{static_cast<unsigned char>(text[0])} |
           std::uint32_t{static_cast<unsigned char>(text[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(text[2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(text[3])} << 24;
}
inline constexpr std::uint32_t kDx10FourCC = four_cc("DX10");
static_assert(kMagic == four_cc("DDS "), "the magic is a FourCC too");
inline constexpr std::uint32_t kTexture1D = 2;
inline constexpr std::uint32_t kTexture2D = 3;
inline constexpr std::uint32_t kTexture3D = 4;
inline constexpr std::uint32_t kCubeMiscFlag = 0x4;

}  // namespace dds
