/*
 * Recognises DDS and BMP files by their first bytes and gathers size, kind, layout and data start
 * into an ImageHeader. read_image_header chooses the reader by signature and header size; read_dds
 * and read_bmp then take fields at fixed offsets through Bytes, which guards against a short
 * buffer. A header that contradicts itself or is cut short is marked damaged, and its remaining
 * fields may be unset. Data with neither signature goes to other_image_format, and if that finds
 * no name the type keeps its default.
 */
#include "transfer/image_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "transfer/image_signature.h"

namespace {

constexpr std::uint32_t kDdsHeaderSize = 124;
constexpr std::uint64_t kDdsDataStart = 128;
constexpr std::uint64_t kDx10DataStart = 148;
constexpr std::uint32_t kDdpfFourCC = 0x4;
constexpr std::uint32_t kDdpfPaletteIndexed8 = 0x20;
constexpr std::uint32_t kDdpfNormal = 0x80000000u;  // set by GIMP for its normal maps
constexpr std::uint32_t kDdsdMipmapCount = 0x20000;
constexpr std::uint32_t kDdsCaps2Cubemap = 0x200;
constexpr std::uint32_t kDdsCaps2Volume = 0x200000;
constexpr std::uint32_t kDx10MiscCube = 0x4;
constexpr std::uint32_t kDx10Texture1D = 2;
constexpr std::uint32_t kDx10Texture2D = 3;
constexpr std::uint32_t kDx10Texture3D = 4;

constexpr std::uint64_t kBmpFileHeaderBytes = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
// The masks begin after the 14-byte file header and 40 bytes of information header: three masks of
// 4 bytes end at 66, a fourth for alpha at 70.
constexpr std::uint64_t kMasksStart = 54;
constexpr std::uint64_t kRgbMasksEnd = 66;
constexpr std::uint64_t kRgbaMasksEnd = 70;

// Little-endian fields; a field past `count` reads as 0, which no check below accepts.
struct Bytes {
    // Borrowed from the caller, and must outlive this view.
    const unsigned char* data;
    std::size_t count;

    std::uint32_t u16(std::size_t at) const {
        if (at + 2 > count) return 0;
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8;
    }
    std::uint32_t u32(std::size_t at) const {
        if (at + 4 > count) return 0;
        // The lower half comes first in the file: bytes 44 58 31 30 give 0x5844 and 0x3031,
        // together 0x30315844.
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
    // Keeps the number for a message: 98 gives "DXGI format 98", a kind no line takes.
    return "DXGI format " + std::to_string(format);
}

// GIMP marks its other DXT5 encodings in the reserved fields; a game decodes them wrongly.
std::string gimp_kind(const Bytes& bytes) {
    // The mark sits at 32 to 39 and the code at 44 to 47, hence the 48 bytes. An empty result
    // sends read_dds on to the plain FourCC.
    if (bytes.count < 48 || std::memcmp(bytes.data + 32, "GIMP-DDS", 8) != 0) return "";
    const std::string code(reinterpret_cast<const char*>(bytes.data + 44), 4);
    if (code == "YCG1") return "DXT5 (YCoCg)";
    if (code == "YCG2") return "DXT5 (YCoCg scaled)";
    if (code == "AEXP") return "DXT5 (alpha exponent)";
    return "";
}

std::string four_cc_kind(const Bytes& bytes, std::uint32_t code) {
    bool printable = true;
    // Reads the bytes without a bounds check, so it may be called only once 128 bytes are known to
    // be present, as read_dds makes sure.
    for (std::size_t i = 84; i < 88; ++i) {
        printable = printable && bytes.data[i] >= 0x20 && bytes.data[i] <= 0x7E;
    }
    if (printable) {
        return std::string(reinterpret_cast<const char*>(bytes.data + 84), 4);
    }
    // The longest text has 17 characters, "FourCC 0x" and eight digits, so it fits with its ending
    // null.
    char text[20];
    std::snprintf(text, sizeof text, "FourCC 0x%08X", static_cast<unsigned>(code));
    return text;
}

// The DX10 extension's resource dimension, misc flags and array size.
void read_dx10_layout(const Bytes& bytes, ImageHeader& header) {
    const std::uint32_t dimension = bytes.u32(132);
    const std::uint32_t array_size = bytes.u32(140);
    // Tested before the dimension, because a DX10 cube map declares itself a 2D texture and would
    // otherwise pass for a plain one. A single 2D texture changes nothing, leaving the layout
    // read_dds took from the older caps field.
    if ((bytes.u32(136) & kDx10MiscCube) != 0) {
        header.layout = DdsLayout::CubeMap;
    } else if (dimension == kDx10Texture3D) {
        header.layout = DdsLayout::Volume;
    } else if (dimension == kDx10Texture1D) {
        header.layout = DdsLayout::OneDimensional;
    } else if (dimension != kDx10Texture2D) {
        header.damaged = true;  // no resource dimension has that number
    } else if (array_size > 1) {
        header.layout = DdsLayout::Array;
        header.array_size = array_size;
    }
}

ImageHeader read_dds(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Dds;
    // Both sizes are tested: the file must be long enough, and the buffer must hold the bytes that
    // are read below.
    if (file_size < kDdsDataStart || bytes.count < kDdsDataStart) {
        header.damaged = true;
        return header;
    }
    header.height = bytes.u32(12);
    header.width = bytes.u32(16);
    header.data_start = kDdsDataStart;
    header.declares_mipmaps = (bytes.u32(8) & kDdsdMipmapCount) != 0;
    // A count of 0 becomes 1, since level 0 is there in any case. The count is read whether or not
    // the flag declares it, so the two are kept apart.
    header.mipmap_count = std::max<std::uint32_t>(bytes.u32(28), 1);
    const std::uint32_t caps2 = bytes.u32(112);
    header.layout = (caps2 & kDdsCaps2Cubemap) != 0  ? DdsLayout::CubeMap
                    : (caps2 & kDdsCaps2Volume) != 0 ? DdsLayout::Volume
                                                     : DdsLayout::Plain;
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
        read_dx10_layout(bytes, header);
        if (header.damaged) return header;
    } else {
        const std::string gimp = gimp_kind(bytes);
        header.dds_kind = gimp.empty() ? four_cc_kind(bytes, code) : gimp;
    }
    // The suffix changes the kind, so a compressed normal map no longer equals the plain kind a
    // line asks for.
    if ((flags & kDdpfNormal) != 0) header.dds_kind += " (normal map)";
    return header;
}

// Windows information headers of these sizes begin with the same 40 bytes, which lets read_bmp use
// one set of offsets for them.
bool is_info_header_size(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool is_os2_header_size(std::uint32_t size) { return size == 12 || size == 64; }

ImageHeader read_bmp(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Bmp;
    const std::uint32_t info_size = bytes.u32(14);
    const std::uint32_t compression = bytes.u32(30);
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    // Headers of 56 bytes and more have room for an alpha mask; a smaller one has it only with the
    // compression that adds a fourth mask.
    const bool has_alpha_mask = bitfields && (info_size >= 56 || compression == kBiAlphaBitfields);
    // After a 40-byte information header the masks follow it, and belong to the header.
    std::uint64_t header_end = kBmpFileHeaderBytes + info_size;
    // A 40-byte header ends at 54, so three masks push the end to 66 and four to 70. A 56-byte
    // header already ends at 70 and is left alone.
    if (bitfields && header_end < (has_alpha_mask ? kRgbaMasksEnd : kRgbMasksEnd)) {
        header_end = has_alpha_mask ? kRgbaMasksEnd : kRgbMasksEnd;
    }
    const std::int32_t width = bytes.i32(18);
    const std::int32_t height = bytes.i32(22);
    header.data_start = bytes.u32(10);
    // Pixel data that starts inside the header is a contradiction, and a width must be positive; a
    // negative height is legal and means rows from the top down.
    if (file_size < header_end || bytes.count < header_end || width <= 0 ||
        header.data_start < header_end) {
        header.damaged = true;
        return header;
    }
    header.width = static_cast<std::uint32_t>(width);
    header.top_down = height < 0;
    // Negated in 64 bits because the lowest 32-bit height, -2147483648, has no positive 32-bit
    // counterpart; its 2147483648 does fit the unsigned field.
    header.height = height < 0 ? static_cast<std::uint32_t>(-std::int64_t{height})
                               : static_cast<std::uint32_t>(height);
    // These masks put blue, green, red and alpha in that byte order in the file. Without an alpha
    // mask the bytes at 66 may already be pixels, so has_alpha_mask must hold as well.
    const bool masks_bgra = bytes.u32(kMasksStart) == 0x00FF0000u &&
                            bytes.u32(kMasksStart + 4) == 0x0000FF00u &&
                            bytes.u32(kMasksStart + 8) == 0x000000FFu && has_alpha_mask &&
                            bytes.u32(kMasksStart + 12) == 0xFF000000u;
    header.bgra_with_alpha =
        bytes.u16(28) == 32 && (compression == kBiRgb || (bitfields && masks_bgra));
    // Uncompressed 32-bit pixels are in the right order, but the header does not say that the
    // fourth byte is alpha; this flag keeps that apart from a file whose masks declare it.
    header.alpha_unmarked = header.bgra_with_alpha && compression == kBiRgb;
    return header;
}

ImageHeader damaged(ImageFileType type) {
    ImageHeader header;
    header.type = type;
    header.damaged = true;
    return header;
}

}  // namespace

ImageHeader read_image_header(const unsigned char* data, std::size_t count, std::uint64_t file_size,
                              const unsigned char* tail, std::size_t tail_count) {
    const Bytes bytes{data, count};
    if (bytes.starts_with("DDS ", 4)) {
        // One field off, and the data would be taken from the wrong place: damaged.
        return bytes.u32(4) == kDdsHeaderSize ? read_dds(bytes, file_size)
                                              : damaged(ImageFileType::Dds);
    }
    if (bytes.starts_with("BM", 2)) {
        const std::uint32_t info_size = bytes.u32(14);
        // The size field decides how the rest is laid out, so it is checked before any other field
        // is trusted.
        if (is_info_header_size(info_size)) return read_bmp(bytes, file_size);
        if (!is_os2_header_size(info_size)) return damaged(ImageFileType::Bmp);
        ImageHeader header;
        header.type = ImageFileType::Bmp;
        // Only the type is settled for an OS/2 header; its size and data start are not read.
        header.os2 = true;
        return header;
    }
    ImageHeader header;
    // The tail is used only here, for formats other than DDS and BMP.
    header.other_format = other_image_format(data, count, tail, tail_count);
    if (!header.other_format.empty()) header.type = ImageFileType::Other;
    return header;
}
