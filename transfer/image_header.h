#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What an image file's first bytes say about it, read only far enough to tell where its
// data starts and whether a Texmonger.cfg line can take it. Files whose first bytes are not
// a DDS or BMP header of the published layouts are Unknown, and are handled as before:
// data at byte 128 (DDS) or 54 (BMP), nothing checked.

// The most bytes read_image_header looks at: a BMP's 14-byte file header, a BITMAPV5HEADER
// and its masks fit, and so do a DDS header and its DX10 extension.
inline constexpr std::size_t kImageHeaderProbeBytes = 148;

enum class ImageFileType { Unknown, Dds, Bmp };

struct ImageHeader {
    ImageFileType type = ImageFileType::Unknown;
    // A real header that cannot be right: the file ends inside it, or the texels start
    // inside it, or the width is not positive. Nothing else below is meaningful then.
    bool damaged = false;
    std::uint64_t data_start = 0;  // the first byte after the header (and its extension)
    std::uint32_t width = 0;
    std::uint32_t height = 0;  // rows, whichever way they run
    // DDS: "DXT1" to "DXT5", "palettized", "uncompressed", "DXGI format N", a printable
    // FourCC as its four characters, or "FourCC 0x" and eight hex digits.
    std::string dds_kind;
    // BMP: 32 bits per texel in the order blue, green, red, alpha.
    bool bgra_with_alpha = false;
    bool top_down = false;  // BMP rows stored from the top
};

// Reads the `count` bytes at `data`, from the start of a file that is `file_size` bytes long.
[[nodiscard]] ImageHeader read_image_header(const unsigned char* data, std::size_t count,
                                            std::uint64_t file_size);
