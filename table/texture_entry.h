#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The codes follow the configuration keywords' table, not their names: Dxt5 is 3, Ps2 is 2.
// Bgra (5) holds B, G, R, A texels as PC IGB files' pixel format 7 does, Bgr (6) B, G, R
// texels as their format 5.
enum class TextureFormat : int {
    Dxt1 = 0,
    Dxt3 = 1,
    Ps2 = 2,
    Dxt5 = 3,
    Ragb = 4,
    Bgra = 5,
    Bgr = 6
};
static_assert(static_cast<int>(TextureFormat::Dxt1) == 0 &&
                  static_cast<int>(TextureFormat::Dxt3) == 1 &&
                  static_cast<int>(TextureFormat::Ps2) == 2 &&
                  static_cast<int>(TextureFormat::Dxt5) == 3 &&
                  static_cast<int>(TextureFormat::Ragb) == 4 &&
                  static_cast<int>(TextureFormat::Bgra) == 5 &&
                  static_cast<int>(TextureFormat::Bgr) == 6,
              "the codes are fixed: stored files and scripts know them");

// dxt1, dxt3 and dxt5 lines list mipmap levels; the others one texture.
[[nodiscard]] constexpr bool lists_mipmaps(TextureFormat format) {
    return format == TextureFormat::Dxt1 || format == TextureFormat::Dxt3 ||
           format == TextureFormat::Dxt5;
}

// ragb, bgra and bgr: one uncompressed texture at one offset, exchanged as a BMP file.
[[nodiscard]] constexpr bool exchanged_as_bmp(TextureFormat format) {
    return format == TextureFormat::Ragb || format == TextureFormat::Bgra ||
           format == TextureFormat::Bgr;
}

// One parsed Texmonger.cfg line. Element k of the lists belongs to the line's k-th
// width/height/offset triple. The texts are kept because template names are built from
// them, not from the numbers ("0256" and "256" name different templates).
struct TextureEntry {
    TextureFormat format = TextureFormat::Dxt1;
    std::vector<std::string> width_texts;
    std::vector<std::string> height_texts;
    std::vector<std::uint32_t> widths;
    std::vector<std::uint32_t> heights;
    std::vector<std::uint32_t> offsets;
    std::uint32_t palette_offset = 0;  // Ps2 only
};
