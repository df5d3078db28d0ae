#include "transfer/image_header.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kDdsHeaderSize = 124;
constexpr std::uint64_t kDdsDataStart = 128;
constexpr std::uint64_t kDx10DataStart = 148;
constexpr std::uint32_t kDdpfFourCC = 0x4;
constexpr std::uint32_t kDdpfPaletteIndexed8 = 0x20;

constexpr std::uint64_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
constexpr std::uint64_t kMasksStart = 54;
constexpr std::uint64_t kRgbMasksEnd = 66;
constexpr std::uint64_t kRgbaMasksEnd = 70;

// Little-endian fields; a field past `count` reads as 0, which no check below accepts.
struct Bytes {
    const unsigned char* data;
    std::size_t count;

    std::uint32_t u16(std::size_t at) const {
        if (at + 2 > count) return 0;
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8;
    }
    std::uint32_t u32(std::size_t at) const {
        if (at + 4 > count) return 0;
        return u16(at) | u16(at + 2) << 16;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    bool starts_with(const char* text, std::size_t length) const {
        if (count < length) return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }
};

std::string dxgi_kind(std::uint32_t format) {
    if (format >= 70 && format <= 72) return "DXT1";  // BC1 typeless, unorm, sRGB
    if (format >= 73 && format <= 75) return "DXT3";  // BC2
    if (format >= 76 && format <= 78) return "DXT5";  // BC3
    return "DXGI format " + std::to_string(format);
}

std::string four_cc_kind(const Bytes& bytes, std::uint32_t code) {
    bool printable = true;
    for (std::size_t i = 84; i < 88; ++i) {
        printable = printable && bytes.data[i] >= 0x20 && bytes.data[i] <= 0x7E;
    }
    if (printable) {
        return std::string(reinterpret_cast<const char*>(bytes.data + 84), 4);
    }
    char text[20];
    std::snprintf(text, sizeof text, "FourCC 0x%08X", static_cast<unsigned>(code));
    return text;
}

ImageHeader read_dds(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Dds;
    if (file_size < kDdsDataStart || bytes.count < kDdsDataStart) {
        header.damaged = true;
        return header;
    }
    header.height = bytes.u32(12);
    header.width = bytes.u32(16);
    header.data_start = kDdsDataStart;
    const std::uint32_t flags = bytes.u32(80);
    const std::uint32_t code = bytes.u32(84);
    if ((flags & kDdpfFourCC) == 0) {
        header.dds_kind = (flags & kDdpfPaletteIndexed8) != 0 ? "palettized" : "uncompressed";
    } else if (code == 0x30315844) {  // "DX10"
        if (file_size < kDx10DataStart || bytes.count < kDx10DataStart) {
            header.damaged = true;
            return header;
        }
        header.data_start = kDx10DataStart;
        header.dds_kind = dxgi_kind(bytes.u32(128));
    } else {
        header.dds_kind = four_cc_kind(bytes, code);
    }
    return header;
}

bool is_info_header_size(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

ImageHeader read_bmp(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Bmp;
    const std::uint32_t info_size = bytes.u32(14);
    const std::uint32_t compression = bytes.u32(30);
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    const bool has_alpha_mask = bitfields && (info_size >= 56 || compression == kBiAlphaBitfields);
    // After a 40-byte information header the masks follow it, and belong to the header.
    std::uint64_t header_end = kBmpFileHeaderBytes + info_size;
    if (bitfields && header_end < (has_alpha_mask ? kRgbaMasksEnd : kRgbMasksEnd)) {
        header_end = has_alpha_mask ? kRgbaMasksEnd : kRgbMasksEnd;
    }
    const std::int32_t width = bytes.i32(18);
    const std::int32_t height = bytes.i32(22);
    header.data_start = bytes.u32(10);
    if (file_size < header_end || bytes.count < header_end || width <= 0 ||
        header.data_start < header_end) {
        header.damaged = true;
        return header;
    }
    header.width = static_cast<std::uint32_t>(width);
    header.top_down = height < 0;
    header.height = height < 0 ? static_cast<std::uint32_t>(-std::int64_t{height})
                               : static_cast<std::uint32_t>(height);
    const bool masks_bgra = bytes.u32(kMasksStart) == 0x00FF0000u &&
                            bytes.u32(kMasksStart + 4) == 0x0000FF00u &&
                            bytes.u32(kMasksStart + 8) == 0x000000FFu && has_alpha_mask &&
                            bytes.u32(kMasksStart + 12) == 0xFF000000u;
    header.bgra_with_alpha =
        bytes.u16(28) == 32 && (compression == kBiRgb || (bitfields && masks_bgra));
    return header;
}

}  // namespace

ImageHeader read_image_header(const unsigned char* data, std::size_t count,
                              std::uint64_t file_size) {
    const Bytes bytes{data, count};
    if (bytes.starts_with("DDS ", 4) && bytes.u32(4) == kDdsHeaderSize) {
        return read_dds(bytes, file_size);
    }
    if (bytes.starts_with("BM", 2) && is_info_header_size(bytes.u32(14))) {
        return read_bmp(bytes, file_size);
    }
    return {};
}
