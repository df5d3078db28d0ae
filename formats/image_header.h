#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/texture_formats.h"

// What an image file's first bytes say about it, read only far enough to tell where its
// data starts and whether a Texmonger.cfg line can take it. Only DDS and BMP files of the
// published layouts are images here; anything else is named, when it is another known
// format, and refused.

// The most bytes read_image_header looks at: a BMP's 14-byte file header, a BITMAPV5HEADER
// and its masks fit, and so do a DDS header and its DX10 extension.
inline constexpr std::size_t kImageHeaderProbeBytes = 148;

enum class ImageFileType {
    NotImage,  // neither DDS nor BMP, nor any other format that Texmonger knows
    Other,     // another image format: other_format names it
    Dds,
    Bmp
};

// What a DDS file holds besides one 2D texture and its mipmaps.
enum class DdsLayout { Plain, CubeMap, Volume, Array, OneDimensional };

struct ImageHeader {
    ImageFileType type = ImageFileType::NotImage;
    std::string other_format;  // Other: "PNG", "JPEG", ...
    // A real header that cannot be right: an unknown header size, the file ends inside it,
    // the texels start inside it, or the width is not positive. Nothing else below is
    // meaningful then.
    bool damaged = false;
    std::uint64_t data_start = 0;  // the first byte after the header (and its extension)
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // rows, whichever way they run
    // DDS: the kind of data, and how a refusal names it: dds_kind_text for a kind a line
    // takes; else "uncompressed", "DXGI format N", a printable FourCC as its four
    // characters, or "FourCC 0x" and eight hex digits; GIMP's own encodings as "DXT5
    // (YCoCg)" and the like, and " (normal map)" after a normal map's.
    DdsKind kind = DdsKind::None;
    std::string kind_text;
    DdsLayout layout = DdsLayout::Plain;
    std::uint32_t array_size = 1;    // Array: how many textures
    bool declares_mipmaps = false;   // DDSD_MIPMAPCOUNT is set
    std::uint32_t mipmap_count = 1;  // the levels it declares, 0 counted as 1
    // BMP: 32 bits per texel in the order blue, green, red, alpha.
    bool bgra_with_alpha = false;
    // BMP: 24 bits per texel, BI_RGB: blue, green, red, rows padded to 4 bytes.
    bool bgr24 = false;
    // BMP: BI_RGB, so only the texels tell whether the fourth byte is alpha or padding.
    bool alpha_unmarked = false;
    bool os2 = false;       // BMP: an OS/2 header (12 or 64 bytes), which holds no alpha
    bool top_down = false;  // BMP rows stored from the top
};

// Reads the `count` bytes at `data`, from the start of a file that is `file_size` bytes
// long; `tail` holds its last `tail_count` bytes (up to kImageTailBytes), where a TGA file
// keeps its signature.
[[nodiscard]] ImageHeader read_image_header(const unsigned char* data, std::size_t count,
                                            std::uint64_t file_size,
                                            const unsigned char* tail = nullptr,
                                            std::size_t tail_count = 0);
