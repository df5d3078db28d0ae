/*
 * Tells an image file's type from its first bytes and fills an ImageHeader from fields at fixed
 * offsets. read_image_header picks the path: "DDS " with the right header size goes to read_dds,
 * "BM" goes by its information header's size to read_bmp, to a bare OS/2 result or to damaged(),
 * and the rest is matched against other formats' signatures, with the TGA header test last. Once a
 * reader sets `damaged` it returns at once, so the fields after that point keep their defaults.
 */
#include "formats/image_header.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/bmp_layout.h"
#include "formats/dds_layout.h"
#include "formats/image_signature.h"
#include "formats/little_endian.h"

namespace {

// Little-endian fields; a field past `count` reads as 0, which no check below accepts.
struct Bytes {
    const unsigned char* data;
    std::size_t count;

    std::uint32_t u16(std::size_t at) const { return at + 2 > count ? 0 : le16(data + at); }
    std::uint32_t u32(std::size_t at) const { return at + 4 > count ? 0 : le32(data + at); }
    // Takes the same four bytes as a signed number, which a BMP's sides need: 0xFFFFFFFC becomes
    // -4.
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    bool starts_with(const char* text, std::size_t length) const {
        if (count < length) return false;
        for (std::size_t i = 0; i < length; ++i) {
            if (data[i] != static_cast<unsigned char>(text[i])) return false;
        }
        return true;
    }
};

// The kind that the check compares, together with the text that names it in a refusal; for Other,
// the text alone tells one encoding from another.
struct KindRead {
    DdsKind kind = DdsKind::Other;
    std::string text;
};

KindRead known(DdsKind kind) { return {kind, dds_kind_text(kind)}; }

// The variants of one block format share a kind: 70, 71 and 72 all give Dxt1, while 79 gives Other
// with the text "DXGI format 79".
KindRead dxgi_kind(std::uint32_t format) {
    if (format >= 70 && format <= 72) return known(DdsKind::Dxt1);  // BC1 typeless, unorm, sRGB
    if (format >= 73 && format <= 75) return known(DdsKind::Dxt3);  // BC2
    if (format >= 76 && format <= 78) return known(DdsKind::Dxt5);  // BC3
    return {DdsKind::Other, "DXGI format " + std::to_string(format)};
}

// GIMP marks its other DXT5 encodings in the reserved fields; a game decodes them wrongly.
std::string gimp_kind(const Bytes& bytes) {
    // The length is tested first because memcmp and the copy below read `data` directly, without
    // the bounds checks of u16 and u32.
    if (bytes.count < dds::kGimpCodeAt + 4 ||
        std::memcmp(bytes.data + dds::kGimpMarkAt, "GIMP-DDS", 8) != 0) {
        return "";
    }
    const std::string code(reinterpret_cast<const char*>(bytes.data + dds::kGimpCodeAt), 4);
    if (code == "YCG1") return "DXT5 (YCoCg)";
    if (code == "YCG2") return "DXT5 (YCoCg scaled)";
    if (code == "AEXP") return "DXT5 (alpha exponent)";
    // An empty result, for no mark or an unknown code, sends read_dds on to the FourCC itself.
    return "";
}

// Reads the four bytes without a bounds check, so the caller must have made sure that the whole
// DDS header is there, as read_dds does. "ATI2" comes back as it stands; a code with an
// unprintable byte becomes, for example, "FourCC 0x80000071".
std::string four_cc_text(const Bytes& bytes, std::uint32_t code) {
    bool printable = true;
    for (std::size_t i = dds::kFourCCAt; i < dds::kFourCCAt + 4; ++i) {
        printable = printable && bytes.data[i] >= 0x20 && bytes.data[i] <= 0x7E;
    }
    if (printable) {
        return std::string(reinterpret_cast<const char*>(bytes.data + dds::kFourCCAt), 4);
    }
    // Room for the longest text: 9 characters of "FourCC 0x", 8 digits and the closing zero make
    // 18.
    char text[20];
    std::snprintf(text, sizeof text, "FourCC 0x%08X", static_cast<unsigned>(code));
    return text;
}

KindRead four_cc_kind(const Bytes& bytes, std::uint32_t code) {
    for (DdsKind kind : {DdsKind::Dxt1, DdsKind::Dxt3, DdsKind::Dxt5}) {
        // Relies on dds_kind_text giving exactly the four characters of the code for these three
        // kinds; changing those texts would stop DXT files from being recognised.
        if (code == dds::four_cc(dds_kind_text(kind))) return known(kind);
    }
    return {DdsKind::Other, four_cc_text(bytes, code)};
}

// The DX10 extension's resource dimension, misc flags and array size.
void read_dx10_layout(const Bytes& bytes, ImageHeader& header) {
    const std::uint32_t dimension = bytes.u32(dds::kDimensionAt);
    const std::uint32_t array_size = bytes.u32(dds::kArraySizeAt);
    // The cube flag is tested first because a cube map is stored as a 2D resource and would
    // otherwise pass for a plain texture or an array. A 2D resource with an array size of 0 or 1
    // changes nothing here, so the layout that read_dds took from the caps2 field stands.
    if ((bytes.u32(dds::kMiscFlagAt) & dds::kCubeMiscFlag) != 0) {
        header.layout = DdsLayout::CubeMap;
    } else if (dimension == dds::kTexture3D) {
        header.layout = DdsLayout::Volume;
    } else if (dimension == dds::kTexture1D) {
        header.layout = DdsLayout::OneDimensional;
    } else if (dimension != dds::kTexture2D) {
        header.damaged = true;  // no resource dimension has that number
    } else if (array_size > 1) {
        header.layout = DdsLayout::Array;
        header.array_size = array_size;
    }
}

ImageHeader read_dds(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Dds;
    if (file_size < dds::kDataStart || bytes.count < dds::kDataStart) {
        header.damaged = true;
        return header;
    }
    header.height = bytes.u32(dds::kHeightAt);
    header.width = bytes.u32(dds::kWidthAt);
    header.data_start = dds::kDataStart;
    header.declares_mipmaps = (bytes.u32(dds::kFlagsAt) & dds::kMipmapCountFlag) != 0;
    header.mipmap_count = std::max<std::uint32_t>(bytes.u32(dds::kMipmapCountAt), 1);
    const std::uint32_t caps2 = bytes.u32(dds::kCaps2At);
    header.layout = (caps2 & dds::kCubemapCaps2) != 0  ? DdsLayout::CubeMap
                    : (caps2 & dds::kVolumeCaps2) != 0 ? DdsLayout::Volume
                                                       : DdsLayout::Plain;
    const std::uint32_t flags = bytes.u32(dds::kPixelFlagsAt);
    const std::uint32_t code = bytes.u32(dds::kFourCCAt);
    KindRead kind;
    // Without its flag the FourCC field is not looked at, so a stray "DX10" there neither moves
    // data_start nor names the kind.
    if ((flags & dds::kFourCCFlag) == 0) {
        kind = (flags & dds::kPaletteIndexed8Flag) != 0 ? known(DdsKind::Palettized)
                                                        : KindRead{DdsKind::Other, "uncompressed"};
    } else if (code == dds::kDx10FourCC) {
        // The extension moves the data from byte 128 to byte 148, so the length has to be tested
        // again before its fields are read.
        if (file_size < dds::kDx10DataStart || bytes.count < dds::kDx10DataStart) {
            header.damaged = true;
            return header;
        }
        header.data_start = dds::kDx10DataStart;
        kind = dxgi_kind(bytes.u32(dds::kDxgiFormatAt));
        read_dx10_layout(bytes, header);
        if (header.damaged) return header;
    } else {
        // GIMP's mark goes before the FourCC, since a marked file can still carry a plain "DXT5"
        // code and would be accepted as one.
        const std::string gimp = gimp_kind(bytes);
        kind = gimp.empty() ? four_cc_kind(bytes, code) : KindRead{DdsKind::Other, gimp};
    }
    // Comes last so that it overrides a kind that a line would take and adds to the text already
    // found, giving "DXT5 (normal map)".
    if ((flags & dds::kNormalFlag) != 0) kind = {DdsKind::Other, kind.text + " (normal map)"};
    header.kind = kind.kind;
    header.kind_text = kind.text;
    return header;
}

// The 52-byte header is the 40-byte one with three 4-byte masks added, and the 56-byte one adds
// the alpha mask; that is why read_bmp looks for an alpha mask from 56 up.
bool is_info_header_size(std::uint32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool is_os2_header_size(std::uint32_t size) { return size == 12 || size == 64; }

ImageHeader read_bmp(const Bytes& bytes, std::uint64_t file_size) {
    ImageHeader header;
    header.type = ImageFileType::Bmp;
    const std::uint32_t info_size = bytes.u32(bmp::kInfoSizeAt);
    const std::uint32_t compression = bytes.u32(bmp::kCompressionAt);
    const bool bitfields = compression == bmp::kBitfields || compression == bmp::kAlphaBitfields;
    const bool has_alpha_mask =
        bitfields && (info_size >= 56 || compression == bmp::kAlphaBitfields);
    // After a 40-byte information header the masks follow it, and belong to the header.
    std::uint64_t header_end = bmp::kFileHeaderSize + info_size;
    // With a 40-byte header the sum is 14 + 40 = 54, but three masks run on to 66 and four to 70.
    // A 56-byte header already ends at 70 and is left alone. Without this, texels said to start at
    // 54 would be accepted although the masks lie there.
    if (bitfields && header_end < (has_alpha_mask ? bmp::kRgbaMasksEnd : bmp::kRgbMasksEnd)) {
        header_end = has_alpha_mask ? bmp::kRgbaMasksEnd : bmp::kRgbMasksEnd;
    }
    const std::int32_t width = bytes.i32(bmp::kWidthAt);
    const std::int32_t height = bytes.i32(bmp::kHeightAt);
    header.data_start = bytes.u32(bmp::kDataOffsetAt);
    // The width must be known to be positive before the cast below, which would turn -8 into
    // 4294967288.
    if (file_size < header_end || bytes.count < header_end || width <= 0 ||
        header.data_start < header_end) {
        header.damaged = true;
        return header;
    }
    header.width = static_cast<std::uint32_t>(width);
    header.top_down = height < 0;
    // Widened before the sign is changed, because -2147483648 has no positive counterpart in 32
    // bits.
    header.height = height < 0 ? static_cast<std::uint32_t>(-std::int64_t{height})
                               : static_cast<std::uint32_t>(height);
    // The masks sit in file order red, green, blue, alpha. The fourth counts only if the header
    // has an alpha mask; otherwise the bytes at that place may already be texels. With BI_RGB the
    // result is ignored for the same reason.
    const bool masks_bgra = bytes.u32(bmp::kMasksAt) == 0x00FF0000u &&
                            bytes.u32(bmp::kMasksAt + 4) == 0x0000FF00u &&
                            bytes.u32(bmp::kMasksAt + 8) == 0x000000FFu && has_alpha_mask &&
                            bytes.u32(bmp::kMasksAt + 12) == 0xFF000000u;
    header.bgra_with_alpha = bytes.u16(bmp::kBitCountAt) == 32 &&
                             (compression == bmp::kRgb || (bitfields && masks_bgra));
    header.alpha_unmarked = header.bgra_with_alpha && compression == bmp::kRgb;
    header.bgr24 = bytes.u16(bmp::kBitCountAt) == 24 && compression == bmp::kRgb;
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
        return bytes.u32(dds::kSizeAt) == dds::kHeaderSize ? read_dds(bytes, file_size)
                                                           : damaged(ImageFileType::Dds);
    }
    if (bytes.starts_with("BM", 2)) {
        // In a file too short to hold the field this reads as 0, which is neither an information
        // header's size nor an OS/2 one, so the file is reported as a damaged BMP.
        const std::uint32_t info_size = bytes.u32(bmp::kInfoSizeAt);
        if (is_info_header_size(info_size)) return read_bmp(bytes, file_size);
        if (!is_os2_header_size(info_size)) return damaged(ImageFileType::Bmp);
        ImageHeader header;
        header.type = ImageFileType::Bmp;
        header.os2 = true;
        return header;
    }
    ImageHeader header;
    header.other_format = other_image_format(data, count, tail, tail_count);
    // Tried only when no signature matched: a TGA file has none at its start, so without a trailer
    // it is known just by header fields that agree with each other and with the file's length.
    if (header.other_format.empty() && has_tga_header(data, count, file_size)) {
        header.other_format = "TGA";
    }
    if (!header.other_format.empty()) header.type = ImageFileType::Other;
    return header;
}
