/*
 * Answers questions about a texture kind by searching or reading its traits row.
 */
#include "formats/texture_formats.h"

const FormatTraits* format_taking(DdsKind kind) {
    for (const FormatTraits& traits : all_kinds()) {
        // Rows without a DDS kind hold None too, so None would otherwise match the first of them.
        if (kind != DdsKind::None && traits.dds_kind == kind) return &traits;
    }
    return nullptr;
}

const char* dds_kind_text(DdsKind kind) {
    if (kind == DdsKind::Palettized) return "palettized";
    const FormatTraits* traits = format_taking(kind);
    return traits != nullptr ? traits->four_cc : "";
}

std::string template_name(const TextureEntry& entry) {
    return entry.width_texts.at(0) + entry.height_texts.at(0) +
           traits_of(entry.format).template_suffix;
}
