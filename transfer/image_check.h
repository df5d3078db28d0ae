#pragma once

#include <cstdint>
#include <optional>

#include "table/texture_entry.h"
#include "transfer/image_header.h"

// What a Texmonger.cfg line says its image must be: the format, and level 0's size.
struct ImageExpectation {
    TextureFormat format = TextureFormat::Dxt1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

[[nodiscard]] ImageExpectation expectation_of(const TextureEntry& entry);

// Why a real header cannot go with the line, in the order the checks are made.
enum class ImageMismatch {
    DamagedHeader,
    BmpForDdsLine,  // a BMP file for a dxt or ps2 line
    DdsForBmpLine,  // a DDS file for a ragb line
    WrongDdsKind,   // a DDS whose kind the line does not take
    WrongSize,
    NotBgraWithAlpha,  // a BMP that is not 32 bits of blue, green, red and alpha
    TopDownRows,
};

// The first reason that `header` cannot go with the line, or none. A header that is not
// a real one passes: its file is handled as the fixed layout says.
[[nodiscard]] std::optional<ImageMismatch> check_image_header(const ImageHeader& header,
                                                              const ImageExpectation& expected);
