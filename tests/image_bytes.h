#pragma once

// DDS and BMP headers with chosen fields, for tests of what Texmonger reads in them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_images {

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The bytes with a little-endian word put at `at`.
inline std::string with(std::string bytes, std::size_t at, std::uint32_t value) {
    std::string word(4, '\0');
    put32(word, 0, value);
    bytes.replace(at, word.size(), word);
    return bytes;
}

// A DDS header with GIMP's mark of its own encodings in its reserved fields.
inline std::string gimp_marked(std::string bytes, const char* code) {
    bytes.replace(32, 8, "GIMP-DDS");
    bytes.replace(44, 4, code);
    return bytes;
}

// A DDS header of `length` bytes: "DDS ", size 124, the sides, the pixel format's flags
// and FourCC, and with "DX10" the DXGI format at byte 128 and one 2D texture.
inline std::string dds(std::uint32_t flags, const char* four_cc, std::uint32_t width = 64,
                       std::uint32_t height = 32, std::uint32_t dxgi = 0,
                       std::size_t length = 148) {
    std::string bytes(length, '\0');
    bytes.replace(0, 4, "DDS ");
    put32(bytes, 4, 124);
    put32(bytes, 12, height);
    put32(bytes, 16, width);
    put32(bytes, 80, flags);
    bytes.replace(84, 4, four_cc, 4);
    if (length >= 132) put32(bytes, 128, dxgi);
    if (length >= 144 && std::string(four_cc, 4) == "DX10") {
        put32(bytes, 132, 3);  // a 2D texture
        put32(bytes, 140, 1);  // one of them
    }
    return bytes;
}

// A BMP file header and information header of `length` bytes, masks from byte 54.
inline std::string bmp(std::uint32_t info_size = 40, std::uint32_t offset = 54,
                       std::int32_t width = 8, std::int32_t height = 4, std::uint32_t bits = 32,
                       std::uint32_t compression = 0, const std::vector<std::uint32_t>& masks = {},
                       std::size_t length = 160) {
    std::string bytes(std::max<std::size_t>(length, 70), '\0');  // room for every field
    bytes.replace(0, 2, "BM");
    put32(bytes, 10, offset);
    put32(bytes, 14, info_size);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[28] = static_cast<char>(bits);
    put32(bytes, 30, compression);
    for (std::size_t i = 0; i < masks.size() && 58 + 4 * i <= bytes.size(); ++i) {
        put32(bytes, 54 + 4 * i, masks[i]);
    }
    bytes.resize(length);
    return bytes;
}

// The header that texmonger-templates would write for a texture of `format` ("DXT1",
// "DXT3", "DXT5", or "ps2" for a palettized one) and these sides: 128 bytes.
inline std::string dds_header(const std::string& format, std::uint32_t width,
                              std::uint32_t height) {
    return format == "ps2" ? dds(0x20, "\0\0\0\0", width, height, 0, 128)
                           : dds(0x4, format.c_str(), width, height, 0, 128);
}

// A 54-byte BMP header for 32-bit BI_RGB texels of these sides, right after it.
inline std::string bmp_header(std::uint32_t width, std::uint32_t height) {
    return bmp(40, 54, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 32, 0,
               {}, 54);
}

// A 54-byte BMP header for 24-bit BI_RGB texels of these sides, right after it.
inline std::string bmp24_header(std::uint32_t width, std::uint32_t height) {
    return bmp(40, 54, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 24, 0,
               {}, 54);
}

// The header for a cfg line's fields after its IGB name, such as "dxt1 256 256 4096 .": a
// DDS header of the keyword's kind, or for ragb, bgra and bgr a BMP header, of level 0's
// sides.
inline std::string header_for_line(const std::string& fields) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < fields.size() && words.size() < 3;) {
        const std::size_t space = std::min(fields.find(' ', at), fields.size());
        words.push_back(fields.substr(at, space - at));
        at = space + 1;
    }
    std::string keyword = words.at(0);
    for (char& c : keyword) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const auto width = static_cast<std::uint32_t>(std::stoul(words.at(1)));
    const auto height = static_cast<std::uint32_t>(std::stoul(words.at(2)));
    if (keyword == "RAGB" || keyword == "BGRA") return bmp_header(width, height);
    if (keyword == "BGR") return bmp24_header(width, height);
    return dds_header(keyword == "PS2" ? "ps2" : keyword, width, height);
}

// A ps2 palette holding every byte value, the fourth byte of each entry included, in a
// known order.
inline std::string all_values_palette() {
    std::string palette(1024, '\0');
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    return palette;
}

// `bytes` with its first bytes replaced by `header`, so that a file of known bytes is an image.
inline std::string headed(const std::string& header, std::string bytes) {
    const std::size_t count = std::min(header.size(), bytes.size());
    bytes.replace(0, count, header, 0, count);
    return bytes;
}

}  // namespace test_images
