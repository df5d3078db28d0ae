#pragma once

#include <cstdint>
#include <optional>

#include "formats/image_header.h"
#include "table/texture_entry.h"

// What a Texmonger.cfg line says its image must be: the format, level 0's size, and how
// many levels of the mipmap chain its listed levels reach.
struct ImageExpectation {
    TextureFormat format = TextureFormat::Dxt1;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 1;
};

// For a Compile: every listed level counts. A template gives only level 0, so a Decompile
// sets `levels` back to 1.
[[nodiscard]] ImageExpectation expectation_of(const TextureEntry& entry);

// Why a file cannot go with the line, in the order the checks are made.
enum class ImageMismatch {
    OtherFormat,  // another image format, such as PNG
    NotAnImage,   // neither DDS nor BMP
    DamagedHeader,
    BmpForDdsLine,  // a BMP file for a dxt or ps2 line
    DdsForBmpLine,  // a DDS file for a ragb line
    WrongDdsKind,   // a DDS whose kind the line does not take
    CubeMap,        // a DDS that holds more than one 2D texture and its mipmaps
    VolumeTexture,
    TextureArray,
    OneDimensional,
    WrongSize,
    WrongPngSize,      // a PNG whose picture is not the line's size (its own header's check)
    FewerMipmaps,      // a DDS that declares fewer levels than the line reaches
    NotBgraWithAlpha,  // a BMP that is not 32 bits of blue, green, red and alpha
    NotBgr24,          // a bgr line's BMP that is not 24 bits of blue, green and red
    TopDownRows,
};

// The first reason that `header` cannot go with the line, or none.
[[nodiscard]] std::optional<ImageMismatch> check_image_header(const ImageHeader& header,
                                                              const ImageExpectation& expected);
