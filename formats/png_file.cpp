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

std::uint32_t big_endian(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Whether every chunk the file declares fits in what is left of it. stb_image sets aside a
// chunk's declared length before it reads the chunk, so a tiny file that declares a 2 GiB
// chunk would cost 2 GiB; past this check, it costs no more than the file's own size.
bool chunks_fit(FileStream& stream, std::uint64_t size) {
    constexpr std::uint64_t kChunkFrame = 12;  // length, type and CRC
    for (std::uint64_t at = 8; at + kChunkFrame <= size;) {
        unsigned char frame[8];
        if (stream_read(stream, at, frame, sizeof frame) != sizeof frame) return false;
        const std::uint64_t length = big_endian(frame);
        if (length > size - at - kChunkFrame) return false;
        if (std::memcmp(frame + 4, "IEND", 4) == 0) return true;
        at += kChunkFrame + length;
    }
    return true;  // what is left is too short for a chunk: stb_image finds it damaged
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
    const PngSize declared{big_endian(header + 16), big_endian(header + 20)};
    if (declared.width == 0 || declared.height == 0) return std::nullopt;
    return declared;
}

std::optional<RgbaImage> read_png(FileStream& stream, std::uint64_t size, const PngSize& expected) {
    const std::optional<PngSize> declared = read_png_size(stream, size);
    if (!declared || declared->width != expected.width || declared->height != expected.height ||
        !chunks_fit(stream, size)) {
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
