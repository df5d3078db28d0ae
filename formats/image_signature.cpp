/*
 * Recognises image files by their bytes in two independent ways. The signature lookup compares a
 * table with the head, the first match winning, and only then looks for the TGA trailer in the
 * tail. A TGA without a trailer carries no signature, so the header check judges it by plausible
 * fields and sufficient length.
 */
#include "formats/image_signature.h"

#include <cstring>
#include <string_view>

namespace {

struct Signature {
    // The sv literals keep embedded zero bytes, so "II*\0" compares four bytes, not three.
    std::string_view bytes;
    std::size_t at;  // where in the file's first bytes they stand
    const char* name;
};

using namespace std::string_view_literals;

// Editors' usual formats, so that a modder learns which one the file is.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n"sv, 0, "PNG"},
    {"\xFF\xD8\xFF"sv, 0, "JPEG"},
    {"GIF87a"sv, 0, "GIF"},
    {"GIF89a"sv, 0, "GIF"},
    {"II*\0"sv, 0, "TIFF"},
    {"MM\0*"sv, 0, "TIFF"},
    {"WEBP"sv, 8, "WebP"},  // after "RIFF" and the length, checked below
    {"8BPS"sv, 0, "PSD"},
    {"\xABKTX 11\xBB"sv, 0, "KTX"},
    {"\xABKTX 20\xBB"sv, 0, "KTX"},
};

bool holds(const unsigned char* data, std::size_t count, std::size_t at, std::string_view bytes) {
    // The length test comes first, so memcmp never reads past a short buffer.
    return count >= at + bytes.size() && std::memcmp(data + at, bytes.data(), bytes.size()) == 0;
}

}  // namespace

std::string other_image_format(const unsigned char* head, std::size_t head_count,
                               const unsigned char* tail, std::size_t tail_count) {
    for (const Signature& signature : kSignatures) {
        // Only the WebP entry stands at 8, and other RIFF files fail on its bytes there.
        if (signature.at == 8 && !holds(head, head_count, 0, "RIFF"sv)) continue;
        if (holds(head, head_count, signature.at, signature.bytes)) return signature.name;
    }
    if (tail_count == kImageTailBytes && holds(tail, tail_count, 0, "TRUEVISION-XFILE.\0"sv)) {
        return "TGA";
    }
    return std::string();
}

bool has_tga_header(const unsigned char* head, std::size_t head_count, std::uint64_t file_size) {
    constexpr std::size_t kTgaHeaderBytes = 18;
    if (head_count < kTgaHeaderBytes) return false;
    const auto u16 = [&](std::size_t at) { return std::uint32_t{head[at]} | head[at + 1] << 8; };
    const unsigned map_type = head[1];
    const unsigned image_type = head[2];
    const unsigned depth = head[16];
    const std::uint32_t width = u16(12);
    const std::uint32_t height = u16(14);
    const bool uncompressed = image_type >= 1 && image_type <= 3;
    const bool compressed = image_type >= 9 && image_type <= 11;
    if (map_type > 1 || (!uncompressed && !compressed) || width == 0 || height == 0 ||
        (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)) {
        return false;
    }
    // The header doesn't tell a compressed picture's length, so none is tested.
    if (!uncompressed) return true;
    const std::uint64_t map_bytes =
        map_type == 1 ? std::uint64_t{u16(5)} * ((head[7] + 7u) / 8u) : 0;
    // Widened to 64 bits before multiplying. Depth rounds up to whole bytes: 15 bits take 2, and
    // 64 × 64 texels of 24 bits take 12288.
    const std::uint64_t texel_bytes = std::uint64_t{width} * height * ((depth + 7u) / 8u);
    return file_size >= kTgaHeaderBytes + head[0] + map_bytes + texel_bytes;
}
