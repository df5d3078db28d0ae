/*
 * Reads a PNG's declared size and its picture from a byte source, and writes a picture as a PNG
 * over the memory of its own texels. Reading goes from the header check to the chunk walk to the
 * decoder, and a failed check or walk ends it with nothing. Writing filters the rows first, then
 * sends the head, the compressed rows and the trailer through one sink. The data length and the
 * data CRC are filled in last, because both depend on the finished stream.
 */
#include "formats/png_file.h"

#include <cstring>

#include "formats/png_decode.h"
#include "formats/png_deflate.h"
#include "formats/png_filter.h"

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
    // 8 bytes of signature, 4 of length and 4 of type put the width at 16 and the height at 20.
    const PngSize declared{big_endian(header + 16), big_endian(header + 20)};
    if (declared.width == 0 || declared.height == 0) return std::nullopt;
    return declared;
}

std::optional<RgbaImage> read_png(ByteSource& file, const PngSize& expected) {
    const std::optional<PngSize> declared = read_png_size(file);
    // Compared before the chunk walk, so a picture of an unexpected size costs no more than its
    // 24-byte header.
    if (!declared || declared->width != expected.width || declared->height != expected.height) {
        return std::nullopt;
    }
    PngChunks chunks;
    if (walk_png_chunks(file, chunks) != PngWalk::Read) return std::nullopt;
    return decode_png(chunks);
}

namespace {

void put_big_endian(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The CRC of the sink's bytes from `first` on.
std::uint32_t crc_from(InPlaceSink& sink, const unsigned char* memory, std::size_t first) {
    // The bytes lie in two runs, and the first run's CRC is carried into the second. With `first`
    // 37 and 100 bytes in place, memory 37 to 99 is summed, then all the held bytes; with only 30
    // in place, the sum starts at held byte 7.
    const std::size_t in_place = sink.in_place();
    std::uint32_t crc = 0;
    if (first < in_place) crc = png_crc(memory + first, in_place - first);
    const std::size_t aside = first > in_place ? first - in_place : 0;
    return png_crc(sink.held().data() + aside, sink.held().size() - aside, crc);
}

}  // namespace

bool fits_a_png(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint64_t kLongestChunk = 0x7FFFFFFF;  // the data is one chunk
    // Widened to 64 bits before multiplying, so a large width cannot wrap round to a small size.
    // 16384 by 32768 already has 2^31 texel bytes, one past the limit.
    return longest_stream(std::uint64_t{4} * width, height) <= kLongestChunk;
}

PngBytes png_bytes(RgbaImage&& image) {
    // Must come before the move below, since it filters the texels where they lie. The move takes
    // only the texels; width and height stay readable in `image`.
    const std::vector<unsigned char> types = filter_rows(image);
    PngBytes png;
    png.memory = std::move(image.texels);
    // The sink keeps a bare pointer into `png.memory`, so that vector must not be resized from
    // here on.
    InPlaceSink sink(png.memory.data());
    // The signature, the header chunk, and the data chunk's length (set once it is known)
    // and type.
    constexpr std::size_t kLengthAt = 33;
    // The header chunk takes 4 + 4 + 13 + 4 = 25 bytes after the signature's 8, so the data length
    // is at 33, its type at 37 and the stream at 41.
    constexpr std::size_t kDataAt = kLengthAt + 4;
    unsigned char head[kDataAt + 4] = {};
    std::memcpy(head, kSignature, sizeof kSignature);
    unsigned char* header = head + sizeof kSignature;
    put_big_endian(header, 13);
    constexpr unsigned char kHeaderType[4] = {'I', 'H', 'D', 'R'};
    std::memcpy(header + 4, kHeaderType, sizeof kHeaderType);
    put_big_endian(header + 8, image.width);
    put_big_endian(header + 12, image.height);
    header[16] = 8;  // bits a sample
    header[17] = 6;  // RGBA
    // The CRC covers the type and the 13 data bytes, not the length. The three data bytes left at
    // zero are the compression, filter and interlace methods.
    put_big_endian(header + 21, png_crc(header + 4, 17));
    constexpr unsigned char kDataType[4] = {'I', 'D', 'A', 'T'};
    std::memcpy(head + kDataAt, kDataType, sizeof kDataType);
    sink.put(head, sizeof head);
    deflate_rows(png.memory.data(), std::size_t{4} * image.width, image.height, types, sink);
    unsigned char length[4];
    put_big_endian(length, static_cast<std::uint32_t>(sink.size() - sizeof head));
    // Written through at(), because by now these four bytes may be in the picture's memory or
    // still aside.
    for (std::size_t i = 0; i < 4; ++i) sink.at(kLengthAt + i) = length[i];
    unsigned char end[16] = {0, 0, 0, 0, 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // Taken before the trailer is put, or the trailer's bytes would count too. It fills the first
    // four bytes of `end`; the other twelve are the empty IEND chunk.
    put_big_endian(end, crc_from(sink, png.memory.data(), kDataAt));
    sink.put(end, sizeof end);
    png.in_place = sink.in_place();
    png.rest = std::move(sink.held());
    return png;
}
