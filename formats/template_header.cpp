#include "formats/template_header.h"

#include <cstdint>
#include <limits>

#include "formats/bmp_layout.h"
#include "formats/dds_layout.h"
#include "formats/dxt_levels.h"
#include "formats/little_endian.h"
#include "formats/texture_formats.h"

namespace {

// A BITMAPV4HEADER, so that readers see the alpha mask.
constexpr std::uint32_t kBmpInfoHeaderSize = bmp::kV4HeaderSize;
constexpr std::uint32_t kLcsSrgb = 0x73524742;   // 'sRGB'
constexpr int kEndpointWords = 9;                // CIEXYZTRIPLE, unused with sRGB
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put_zeros(std::string& out, int words) {
    for (int i = 0; i < words; ++i) append_le32(out, 0);
}

std::optional<std::uint32_t> fits32(std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Everything of a DDS header but the pixel format's own fields and the caps.
void dds_start(std::string& out, std::uint32_t flags, std::uint32_t width, std::uint32_t height,
               std::uint32_t pitch_or_linear_size) {
    append_le32(out, dds::kMagic);
    append_le32(out, dds::kHeaderSize);
    append_le32(out, flags);
    append_le32(out, height);
    append_le32(out, width);
    append_le32(out, pitch_or_linear_size);
    append_le32(out, 0);  // depth
    append_le32(out, 0);  // mipmap count: one level, so the flag is not set
    put_zeros(out, dds::kReservedWords);
    append_le32(out, dds::kPixelFormatSize);
}

void dds_end(std::string& out) {
    append_le32(out, dds::kTextureCaps);
    put_zeros(out, 4);  // caps2, caps3, caps4, reserved
}

std::optional<std::string> dxt_header(const TextureEntry& entry) {
    const std::optional<std::uint32_t> linear_size =
        fits32(dxt_level_size(entry.widths[0], entry.heights[0], entry.format));
    if (!linear_size) return std::nullopt;
    std::string out;
    dds_start(out,
              dds::kCapsFlag | dds::kHeightFlag | dds::kWidthFlag | dds::kPixelFormatFlag |
                  dds::kLinearSizeFlag,
              entry.widths[0], entry.heights[0], *linear_size);
    append_le32(out, dds::kFourCCFlag);
    append_le32(out, dds::four_cc(traits_of(entry.format).four_cc));
    put_zeros(out, 5);  // bit count and masks
    dds_end(out);
    return out;
}

std::optional<std::string> palettized_header(const TextureEntry& entry) {
    std::string out;
    dds_start(out,
              dds::kCapsFlag | dds::kHeightFlag | dds::kWidthFlag | dds::kPitchFlag |
                  dds::kPixelFormatFlag,
              entry.widths[0], entry.heights[0], entry.widths[0]);
    append_le32(out, dds::kPaletteIndexed8Flag);
    append_le32(out, 0);  // no FourCC
    append_le32(out, 8);  // bits per texel
    put_zeros(out, 4);    // masks
    dds_end(out);
    return out;
}

std::optional<std::string> bmp_header(const TextureEntry& entry) {
    constexpr std::uint32_t kSigned32Max = std::numeric_limits<std::int32_t>::max();
    // A bgr texture's file is plain 24-bit BI_RGB, which every reader takes; the others have
    // masks, so that readers see the alpha.
    const bool bgr = entry.format == TextureFormat::Bgr;
    const std::uint32_t info_size = bgr ? bmp::kInfoHeaderSize : kBmpInfoHeaderSize;
    const std::uint32_t width = entry.widths[0];
    const std::uint32_t height = entry.heights[0];
    const std::uint32_t headers = bmp::kFileHeaderSize + info_size;
    if (width > kSigned32Max || height > kSigned32Max) return std::nullopt;
    const std::optional<std::uint32_t> image_size =
        fits32(bmp::row_bytes(width, bgr ? 3 : 4) * height);
    if (!image_size || !fits32(std::uint64_t{headers} + *image_size)) return std::nullopt;
    std::string out = "BM";
    append_le32(out, headers + *image_size);  // file size
    append_le32(out, 0);                      // reserved
    append_le32(out, headers);                // the texels start right after the headers
    append_le32(out, info_size);
    append_le32(out, width);
    append_le32(out, height);         // positive: rows run bottom-up, as most editors write them
    append_le16(out, 1);              // planes
    append_le16(out, bgr ? 24 : 32);  // bits per texel
    append_le32(out, bgr ? bmp::kRgb : bmp::kBitfields);
    append_le32(out, *image_size);
    append_le32(out, kPixelsPerMetre);
    append_le32(out, kPixelsPerMetre);
    append_le32(out, 0);  // colours used
    append_le32(out, 0);  // important colours
    if (bgr) return out;
    // Bytes blue, green, red, alpha in each texel, as a little-endian word's masks.
    append_le32(out, 0x00FF0000);  // red
    append_le32(out, 0x0000FF00);  // green
    append_le32(out, 0x000000FF);  // blue
    append_le32(out, 0xFF000000);  // alpha
    append_le32(out, kLcsSrgb);
    put_zeros(out, kEndpointWords);
    put_zeros(out, 3);  // gamma of red, green and blue
    return out;
}

}  // namespace

std::optional<std::string> template_header(const TextureEntry& entry) {
    switch (entry.format) {
        case TextureFormat::Ps2:
            return palettized_header(entry);
        case TextureFormat::Ragb:
        case TextureFormat::Bgra:
        case TextureFormat::Bgr:
            return bmp_header(entry);
        case TextureFormat::Dxt1:
        case TextureFormat::Dxt3:
        case TextureFormat::Dxt5:
            break;
    }
    return dxt_header(entry);
}
