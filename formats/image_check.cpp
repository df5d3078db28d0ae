/*
 * Works out what image a table entry calls for, then holds a header that read_image_header has
 * filled in against it. The checks run in a fixed order and the first that fails is the answer, so
 * moving one changes what is reported for a file with two faults, and a later check may rely on
 * what an earlier one has ruled out.
 */
#include "formats/image_check.h"

#include <algorithm>

#include "formats/dxt_levels.h"

namespace {

std::optional<ImageMismatch> layout_mismatch(DdsLayout layout) {
    switch (layout) {
        case DdsLayout::Plain:
            return std::nullopt;
        case DdsLayout::CubeMap:
            return ImageMismatch::CubeMap;
        case DdsLayout::Volume:
            return ImageMismatch::VolumeTexture;
        case DdsLayout::Array:
            return ImageMismatch::TextureArray;
        case DdsLayout::OneDimensional:
            return ImageMismatch::OneDimensional;
    }
    // Reached only by a value outside the enumerators; with no default case above, a compiler can
    // warn when a new layout is left out.
    return std::nullopt;
}

}  // namespace

ImageExpectation expectation_of(const TextureEntry& entry) {
    ImageExpectation expected{entry.format, entry.widths.at(0), entry.heights.at(0)};
    for (std::size_t k = 1; traits_of(entry.format).has_levels && k < entry.widths.size(); ++k) {
        // Chain levels count from 0, so reaching level n takes n + 1 of them: width 256 with a
        // listed width of 64 gives 256 / 64 = 4, level 2, so 3 levels.
        const auto reached = static_cast<std::uint32_t>(dxt_chain_level(entry, k) + 1);
        expected.levels = std::max(expected.levels, reached);
    }
    return expected;
}

std::optional<ImageMismatch> check_image_header(const ImageHeader& header,
                                                const ImageExpectation& expected) {
    if (header.type == ImageFileType::Other) {
        return ImageMismatch::OtherFormat;
    }
    if (header.type == ImageFileType::NotImage) {
        return ImageMismatch::NotAnImage;
    }
    if (header.damaged) {
        return ImageMismatch::DamagedHeader;
    }
    const FormatTraits& kind = traits_of(expected.format);
    const bool bmp_line = kind.image == ImageKind::Bmp;
    const bool bgr24 = kind.texel_bytes == 3;
    if (header.type == ImageFileType::Bmp && !bmp_line) {
        return ImageMismatch::BmpForDdsLine;
    }
    if (header.type == ImageFileType::Dds && bmp_line) {
        return ImageMismatch::DdsForBmpLine;
    }
    const ImageMismatch other_bits =
        bgr24 ? ImageMismatch::NotBgr24 : ImageMismatch::NotBgraWithAlpha;
    // read_image_header leaves an OS/2 file's width and height at 0, so this has to come before
    // the size check, which would answer WrongSize instead.
    if (bmp_line && header.os2) {
        return other_bits;  // no header that says where its texels are
    }
    // DXT2 and DXT4 (premultiplied alpha) are kinds that no line takes.
    if (!bmp_line && header.kind != kind.dds_kind) {
        return ImageMismatch::WrongDdsKind;
    }
    if (const std::optional<ImageMismatch> layout = layout_mismatch(header.layout)) {
        return layout;
    }
    if (header.width != expected.width || header.height != expected.height) {
        return ImageMismatch::WrongSize;
    }
    // A file that declares no count passes here, however many levels the line reaches.
    if (header.declares_mipmaps && header.mipmap_count < expected.levels) {
        return ImageMismatch::FewerMipmaps;
    }
    if (bmp_line && !(bgr24 ? header.bgr24 : header.bgra_with_alpha)) {
        return other_bits;
    }
    if (bmp_line && header.top_down) {
        return ImageMismatch::TopDownRows;
    }
    return std::nullopt;
}
