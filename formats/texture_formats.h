#pragma once

#include <string>

#include "table/texture_entry.h"

// What each texture format is beyond its Texmonger.cfg keywords (table/): how its template
// is named, which kind of DDS data it takes, and what to tell a modder whose image is not it.

// The kinds of DDS data a header can declare, as far as a line can take them.
enum class DdsKind {
    None,        // not a DDS file, or a format exchanged as BMP (ragb, bgra, bgr)
    Dxt1,        // also DXGI BC1
    Dxt3,        // also DXGI BC2
    Dxt5,        // also DXGI BC3
    Palettized,  // 8-bit indices behind a 256-entry palette
    Other,       // anything else: no line takes it
};

struct FormatTraits {
    TextureFormat format;
    const char* template_suffix;  // after the width and height texts
    DdsKind dds_kind;             // what its DDS files hold
    const char* four_cc;          // the FourCC its template declares; empty for none
    const char* advice;           // how to save an image that a line of it takes
};

[[nodiscard]] const FormatTraits& traits_of(TextureFormat format);
// The format whose DDS files hold `kind`'s data, if a line takes that kind.
[[nodiscard]] const FormatTraits* format_taking(DdsKind kind);

// How a refusal names a kind: "DXT1", "DXT3", "DXT5" or "palettized".
[[nodiscard]] const char* dds_kind_text(DdsKind kind);

// The template name: first width text + first height text + the format's suffix. The
// fields 512 and 256 of a DXT5 line give "512256dxt5.dds", of a ps2 line "512256.dds".
[[nodiscard]] std::string template_name(const TextureEntry& entry);
