#include "formats/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// stb_image's reads, from the open file at a position of their own.
struct Reader {
    FileStream* stream;
    std::uint64_t size;
    std::uint64_t at = 0;
};

int read_piece(void* user, char* bytes, int count) {
    auto* reader = static_cast<Reader*>(user);
    const std::uint64_t left = reader->size - std::min(reader->at, reader->size);
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, count));
    const std::size_t got = stream_read(*reader->stream, reader->at, bytes, wanted);
    reader->at += got;
    return static_cast<int>(got);
}

void skip_piece(void* user, int count) { static_cast<Reader*>(user)->at += count; }

int at_end(void* user) {
    const auto* reader = static_cast<Reader*>(user);
    return reader->at >= reader->size ? 1 : 0;
}

constexpr stbi_io_callbacks kCallbacks = {read_piece, skip_piece, at_end};

void append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

}  // namespace

bool has_png_signature(const unsigned char* bytes, std::size_t count) {
    return count >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

std::optional<PngSize> read_png_size(FileStream& stream, std::uint64_t size) {
    // The signature, then the IHDR chunk: its length, its type, the width and the height,
    // read here so that even a size that stb_image would refuse is named.
    constexpr std::size_t kHeaderBytes = 24;
    unsigned char header[kHeaderBytes] = {};
    if (size < kHeaderBytes || stream_read(stream, 0, header, kHeaderBytes) != kHeaderBytes ||
        !has_png_signature(header, kHeaderBytes) || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const auto big_endian = [&](std::size_t at) {
        return static_cast<std::uint32_t>(header[at]) << 24 |
               static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    const PngSize declared{big_endian(16), big_endian(20)};
    if (declared.width == 0 || declared.height == 0) return std::nullopt;
    return declared;
}

std::optional<RgbaImage> read_png(FileStream& stream, std::uint64_t size, const PngSize& expected) {
    const std::optional<PngSize> declared = read_png_size(stream, size);
    if (!declared || declared->width != expected.width || declared->height != expected.height) {
        return std::nullopt;
    }
    Reader reader{&stream, size};
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* texels = stbi_load_from_callbacks(&kCallbacks, &reader, &width, &height, &channels, 4);
    if (texels == nullptr) {
        const char* reason = stbi_failure_reason();
        if (reason != nullptr && std::strcmp(reason, "outofmem") == 0) throw std::bad_alloc();
        return std::nullopt;
    }
    RgbaImage image;
    image.width = expected.width;
    image.height = expected.height;
    try {
        image.texels.assign(texels, texels + std::size_t{4} * image.width * image.height);
    } catch (...) {
        stbi_image_free(texels);
        throw;
    }
    stbi_image_free(texels);
    return image;
}

std::vector<unsigned char> png_bytes(const RgbaImage& image) {
    std::vector<unsigned char> bytes;
    const int stride = static_cast<int>(4 * image.width);
    if (stbi_write_png_to_func(append, &bytes, static_cast<int>(image.width),
                               static_cast<int>(image.height), 4, image.texels.data(),
                               stride) == 0) {
        throw std::bad_alloc();  // stb_image_write fails only when memory runs out
    }
    return bytes;
}
