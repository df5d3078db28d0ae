#pragma once

#include <cstdint>
#include <string>

// Little-endian 16- and 32-bit fields, as DDS, BMP and the DXT blocks store them, read and
// written byte by byte whatever the machine's own order.

[[nodiscard]] inline std::uint32_t le16(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

[[nodiscard]] inline std::uint32_t le32(const unsigned char* bytes) {
    return le16(bytes) | le16(bytes + 2) << 16;
}

inline void put_le16(unsigned char* bytes, std::uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
}

inline void put_le32(unsigned char* bytes, std::uint32_t value) {
    put_le16(bytes, value & 0xFFFF);
    put_le16(bytes + 2, value >> 16);
}

// The field appended to `out`.
inline void append_le16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

inline void append_le32(std::string& out, std::uint32_t value) {
    append_le16(out, value & 0xFFFF);
    append_le16(out, value >> 16);
}
