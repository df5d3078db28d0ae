/*
 * Holds an image's header against what its line expects and returns the first mismatch, from
 * damage through file type and kind to size and pixel layout.
 */
#include "transfer/image_check.h"

namespace {

// The one DDS kind each line takes. DXT2 and DXT4 (premultiplied alpha) none takes.
const char* dds_kind_taken(TextureFormat format) {
    switch (format) {
        case TextureFormat::Dxt1:
            return "DXT1";
        case TextureFormat::Dxt3:
            return "DXT3";
        case TextureFormat::Dxt5:
            return "DXT5";
        case TextureFormat::Ps2:
            return "palettized";
        case TextureFormat::Ragb:
            return "";
    }
    return "";
}

}  // namespace

ImageExpectation expectation_of(const TextureEntry& entry) {
    // Throws std::out_of_range for an entry that lists no level.
    return {entry.format, entry.widths.at(0), entry.heights.at(0)};
}

std::optional<ImageMismatch> check_image_header(const ImageHeader& header,
                                                const ImageExpectation& expected) {
    if (header.type == ImageFileType::Unknown) {
        return std::nullopt;
    }
    // Comes before the other checks because a damaged header may lack its size and kind.
    if (header.damaged) {
        return ImageMismatch::DamagedHeader;
    }
    const bool bmp_line = expected.format == TextureFormat::Ragb;
    // The file type is settled before the kind, or a BMP would be reported as a wrong DDS kind.
    if (header.type == ImageFileType::Bmp && !bmp_line) {
        return ImageMismatch::BmpForDdsLine;
    }
    if (header.type == ImageFileType::Dds && bmp_line) {
        return ImageMismatch::DdsForBmpLine;
    }
    // The match is exact, so "DXT5 (YCoCg)" does not pass for "DXT5".
    if (!bmp_line && header.dds_kind != dds_kind_taken(expected.format)) {
        return ImageMismatch::WrongDdsKind;
    }
    if (header.width != expected.width || header.height != expected.height) {
        return ImageMismatch::WrongSize;
    }
    if (bmp_line && !header.bgra_with_alpha) {
        return ImageMismatch::NotBgraWithAlpha;
    }
    if (bmp_line && header.top_down) {
        return ImageMismatch::TopDownRows;
    }
    return std::nullopt;
}
