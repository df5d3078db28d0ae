#include "templates/template_header.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr std::uint32_t kDdsMagic = 0x20534444;  // "DDS "
constexpr std::uint32_t kDdsHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;

// DDS_HEADER flags
constexpr std::uint32_t kDdsdCaps = 0x1;
constexpr std::uint32_t kDdsdHeight = 0x2;
constexpr std::uint32_t kDdsdWidth = 0x4;
constexpr std::uint32_t kDdsdPitch = 0x8;
constexpr std::uint32_t kDdsdPixelFormat = 0x1000;
constexpr std::uint32_t kDdsdLinearSize = 0x80000;
// DDS_PIXELFORMAT flags
constexpr std::uint32_t kDdpfFourCC = 0x4;
constexpr std::uint32_t kDdpfPaletteIndexed8 = 0x20;
constexpr std::uint32_t kDdsCapsTexture = 0x1000;

constexpr std::uint32_t kBmpFileHeaderSize = 14;
constexpr std::uint32_t kBmpInfoHeaderSize = 108;  // BITMAPV4HEADER, so readers see the alpha
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kLcsSrgb = 0x73524742;   // 'sRGB'
constexpr int kEndpointWords = 9;                // CIEXYZTRIPLE, unused with sRGB
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void put_zeros(std::string& out, int words) {
    for (int i = 0; i < words; ++i) put32(out, 0);
}

std::uint32_t four_cc(const char* text) {
    return std::uint32_t{static_cast<unsigned char>(text[0])} |
           std::uint32_t{static_cast<unsigned char>(text[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(text[2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(text[3])} << 24;
}

std::optional<std::uint32_t> fits32(std::uint64_t value) {
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Everything of a DDS header but the pixel format's own fields and the caps.
void dds_start(std::string& out, std::uint32_t flags, std::uint32_t width, std::uint32_t height,
               std::uint32_t pitch_or_linear_size) {
    put32(out, kDdsMagic);
    put32(out, kDdsHeaderSize);
    put32(out, flags);
    put32(out, height);
    put32(out, width);
    put32(out, pitch_or_linear_size);
    put32(out, 0);       // depth
    put32(out, 0);       // mipmap count: one level, so the flag is not set
    put_zeros(out, 11);  // reserved
    put32(out, kPixelFormatSize);
}

void dds_end(std::string& out) {
    put32(out, kDdsCapsTexture);
    put_zeros(out, 4);  // caps2, caps3, caps4, reserved
}

std::optional<std::string> dxt_header(const TextureEntry& entry) {
    const std::uint64_t blocks_across = std::max<std::uint64_t>(1, (entry.widths[0] + 3ull) / 4);
    const std::uint64_t blocks_down = std::max<std::uint64_t>(1, (entry.heights[0] + 3ull) / 4);
    const std::uint64_t block_bytes = entry.format == TextureFormat::Dxt1 ? 8 : 16;
    // Each count is at most 2^30, so their product cannot wrap in 64 bits, but times the
    // block's bytes it can: check each step.
    const std::optional<std::uint32_t> blocks = fits32(blocks_across * blocks_down);
    if (!blocks) return std::nullopt;
    const std::optional<std::uint32_t> linear_size = fits32(*blocks * block_bytes);
    if (!linear_size) return std::nullopt;
    const char* code = entry.format == TextureFormat::Dxt1   ? "DXT1"
                       : entry.format == TextureFormat::Dxt3 ? "DXT3"
                                                             : "DXT5";
    std::string out;
    dds_start(out, kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat | kDdsdLinearSize,
              entry.widths[0], entry.heights[0], *linear_size);
    put32(out, kDdpfFourCC);
    put32(out, four_cc(code));
    put_zeros(out, 5);  // bit count and masks
    dds_end(out);
    return out;
}

std::optional<std::string> palettized_header(const TextureEntry& entry) {
    std::string out;
    dds_start(out, kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPitch | kDdsdPixelFormat,
              entry.widths[0], entry.heights[0], entry.widths[0]);
    put32(out, kDdpfPaletteIndexed8);
    put32(out, 0);      // no FourCC
    put32(out, 8);      // bits per texel
    put_zeros(out, 4);  // masks
    dds_end(out);
    return out;
}

std::optional<std::string> bmp_header(const TextureEntry& entry) {
    constexpr std::uint32_t kSigned32Max = std::numeric_limits<std::int32_t>::max();
    const std::uint32_t width = entry.widths[0];
    const std::uint32_t height = entry.heights[0];
    const std::uint32_t headers = kBmpFileHeaderSize + kBmpInfoHeaderSize;
    if (width > kSigned32Max || height > kSigned32Max) return std::nullopt;
    const std::optional<std::uint32_t> texels = fits32(std::uint64_t{width} * height);
    if (!texels) return std::nullopt;
    const std::optional<std::uint32_t> image_size = fits32(std::uint64_t{4} * *texels);
    if (!image_size || !fits32(std::uint64_t{headers} + *image_size)) return std::nullopt;
    std::string out = "BM";
    put32(out, headers + *image_size);  // file size
    put32(out, 0);                      // reserved
    put32(out, headers);                // the texels start right after the headers
    put32(out, kBmpInfoHeaderSize);
    put32(out, width);
    put32(out, height);  // positive: rows run bottom-up, as most editors write them
    put16(out, 1);       // planes
    put16(out, 32);      // bits per texel
    put32(out, kBiBitfields);
    put32(out, *image_size);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, 0);  // colours used
    put32(out, 0);  // important colours
    // Bytes blue, green, red, alpha in each texel, as a little-endian word's masks.
    put32(out, 0x00FF0000);  // red
    put32(out, 0x0000FF00);  // green
    put32(out, 0x000000FF);  // blue
    put32(out, 0xFF000000);  // alpha
    put32(out, kLcsSrgb);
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
            return bmp_header(entry);
        case TextureFormat::Dxt1:
        case TextureFormat::Dxt3:
        case TextureFormat::Dxt5:
            break;
    }
    return dxt_header(entry);
}
