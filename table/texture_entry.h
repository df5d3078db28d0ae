#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table/texture_kinds.h"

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
