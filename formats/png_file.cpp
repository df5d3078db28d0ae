#include "formats/png_file.h"

#include <stb_image_write.h>

#include <cstring>
#include <new>

#include "formats/png_decode.h"
#include "formats/stb_memory.h"

// stb_image_write's writer to memory, which its header declares only with its code.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes,
                                                int x, int y, int n, int* out_len);

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t big_endian(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

}  // namespace

bool has_png_signature(const unsigned char* bytes, std::size_t count) {
    return count >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

std::optional<PngSize> read_png_size(ByteSource& file) {
    // The signature, then the IHDR chunk: its length, its type, the width and the height,
    // read here so that even a size that stb_image would refuse is named.
    constexpr std::size_t kHeaderBytes = 24;
    unsigned char header[kHeaderBytes] = {};
    if (file.size() < kHeaderBytes || !file.read(0, header, kHeaderBytes) ||
        !has_png_signature(header, kHeaderBytes) || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    const PngSize declared{big_endian(header + 16), big_endian(header + 20)};
    if (declared.width == 0 || declared.height == 0) return std::nullopt;
    return declared;
}

std::optional<RgbaImage> read_png(ByteSource& file, const PngSize& expected) {
    const std::optional<PngSize> declared = read_png_size(file);
    if (!declared || declared->width != expected.width || declared->height != expected.height) {
        return std::nullopt;
    }
    PngChunks chunks;
    if (walk_png_chunks(file, chunks) != PngWalk::Read) return std::nullopt;
    return decode_png(chunks);
}

PngBytes::~PngBytes() { stb_release(bytes_); }

PngBytes png_bytes(const RgbaImage& image) {
    // Its filtered rows, their compressed copy while it grows, and the file: a few times
    // the rows, however badly they compress.
    const std::uint64_t rows = (std::uint64_t{4} * image.width + 1) * image.height;
    constexpr std::uint64_t kFixed = std::uint64_t{16} << 20;
    const StbBudget budget(5 * rows + kFixed);
    int length = 0;
    unsigned char* bytes = stbi_write_png_to_mem(
        image.texels.data(), static_cast<int>(4 * image.width), static_cast<int>(image.width),
        static_cast<int>(image.height), 4, &length);
    if (bytes == nullptr) throw std::bad_alloc();  // it fails only when memory runs out
    // Kept past the budget, whose end releases what stb still holds: the file is the
    // caller's now.
    return PngBytes(static_cast<unsigned char*>(stb_adopt(bytes)),
                    static_cast<std::size_t>(length));
}
