#pragma once

#include <optional>
#include <string>

#include "table/texture_entry.h"

// The header bytes that a Decompile of `entry` copies from its template, laid out as the
// published DDS and BMP formats define them for the entry's width and height:
// - dxt1/3/5: "DDS " and a 124-byte header for one level of FourCC DXT1, DXT3 or DXT5;
// - ps2: "DDS " and a 124-byte header for an 8-bit palettized surface;
// - ragb: a 14-byte file header and a BITMAPV4HEADER, 32 bits, BI_BITFIELDS with masks for
//   blue, green, red and alpha bytes, sRGB; the texels start at byte 122;
// - bgra: the same as ragb;
// - bgr: a 14-byte file header and a BITMAPINFOHEADER, 24 bits, BI_RGB, the texels from
//   byte 54, rows padded to 4 bytes.
// Empty when a size does not fit the header's fields.
[[nodiscard]] std::optional<std::string> template_header(const TextureEntry& entry);
