#pragma once

#include <string>

#include "table/texture_entry.h"

// What a texture kind's row (table/texture_kinds.h) gives the image formats: the DDS kind
// a header's data is, how a refusal names it, and a line's template name.

// The format whose DDS files hold `kind`'s data, if a line takes that kind.
[[nodiscard]] const FormatTraits* format_taking(DdsKind kind);

// How a refusal names a kind: "DXT1", "DXT3", "DXT5" or "palettized".
[[nodiscard]] const char* dds_kind_text(DdsKind kind);

// The template name: first width text + first height text + the format's suffix. The
// fields 512 and 256 of a DXT5 line give "512256dxt5.dds", of a ps2 line "512256.dds".
[[nodiscard]] std::string template_name(const TextureEntry& entry);
