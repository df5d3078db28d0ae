#include "formats/image_signature.h"

#include <cstring>
#include <string_view>

namespace {

struct Signature {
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
    return count >= at + bytes.size() && std::memcmp(data + at, bytes.data(), bytes.size()) == 0;
}

}  // namespace

std::string other_image_format(const unsigned char* head, std::size_t head_count,
                               const unsigned char* tail, std::size_t tail_count) {
    for (const Signature& signature : kSignatures) {
        if (signature.at == 8 && !holds(head, head_count, 0, "RIFF"sv)) continue;
        if (holds(head, head_count, signature.at, signature.bytes)) return signature.name;
    }
    if (tail_count == kImageTailBytes && holds(tail, tail_count, 0, "TRUEVISION-XFILE.\0"sv)) {
        return "TGA";
    }
    return std::string();
}
