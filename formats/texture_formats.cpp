#include "formats/texture_formats.h"

#include <iterator>

namespace {

constexpr const char* kBmpAdvice = "Save it as a 32-bit BMP with an alpha channel (A8 R8 G8 B8)";

constexpr FormatTraits kTraits[] = {
    {TextureFormat::Dxt1, "dxt1.dds", DdsKind::Dxt1, "DXT1", "Save it as DXT1 (BC1)"},
    {TextureFormat::Dxt3, "dxt3.dds", DdsKind::Dxt3, "DXT3", "Save it as DXT3 (BC2)"},
    {TextureFormat::Ps2, ".dds", DdsKind::Palettized, "",
     "Save it as an 8-bit palettized (indexed) DDS file"},
    {TextureFormat::Dxt5, "dxt5.dds", DdsKind::Dxt5, "DXT5", "Save it as DXT5 (BC3)"},
    {TextureFormat::Ragb, ".bmp", DdsKind::None, "", kBmpAdvice},
    {TextureFormat::Bgra, ".bmp", DdsKind::None, "", kBmpAdvice},  // the same BMP as ragb
    {TextureFormat::Bgr, "bgr.bmp", DdsKind::None, "", "Save it as a 24-bit BMP (B8 G8 R8)"},
};

// Each row stands at its format's code, so a lookup cannot pick another format's row.
constexpr bool rows_in_code_order() {
    for (int code = 0; code < static_cast<int>(std::size(kTraits)); ++code) {
        if (static_cast<int>(kTraits[code].format) != code) return false;
    }
    return true;
}
static_assert(rows_in_code_order(), "kTraits is indexed by TextureFormat");

}  // namespace

const FormatTraits& traits_of(TextureFormat format) { return kTraits[static_cast<int>(format)]; }

const FormatTraits* format_taking(DdsKind kind) {
    for (const FormatTraits& traits : kTraits) {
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
