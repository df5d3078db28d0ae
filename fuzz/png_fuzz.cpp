// Feeds arbitrary bytes to Compile's PNG path as a file: the header's size, the decode of a
// picture of up to 64 x 64 texels, and what a Compile makes of it for every kind; then the
// same bytes with their checksums mended. It must end in a picture or a refusal, never a
// crash, hang or leak.
#include <stb_image.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "formats/png_chunks.h"
#include "formats/png_file.h"
#include "formats/png_texels.h"
#include "formats/uncompressed_texels.h"
#include "platform/file_stream.h"
#include "transfer/stream_source.h"

namespace {

// The one file every input is written to, as Compile reads a PNG from an open file.
const std::string& input_file() {
    static const std::string name = [] {
        char pattern[] = "/tmp/texmonger-png-fuzz.XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return name;
}

void compile_picture(const RgbaImage& picture) {
    for (const TextureFormat format :
         {TextureFormat::Dxt1, TextureFormat::Dxt3, TextureFormat::Dxt5}) {
        std::vector<unsigned char> blocks;
        (void)encode_dxt_level(format, picture, blocks);
        (void)dxt_picture(format, picture.width, picture.height, blocks);
    }
    PaletteTexture texture{std::vector<unsigned char>(1024, 0),
                           std::vector<unsigned char>(picture.texels.size() / 4, 0)};
    (void)map_onto_palette(picture, texture);
    (void)opaque(picture);
    for (TextureFormat format : {TextureFormat::Ragb, TextureFormat::Bgra, TextureFormat::Bgr}) {
        (void)uncompressed_picture(format, picture.width, picture.height,
                                   uncompressed_bytes(format, RgbaImage(picture)));
    }
    (void)png_bytes(RgbaImage(picture));
}

std::uint32_t big_endian(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void put_big_endian(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// The input with its zlib checksum and every chunk's CRC made right, so that mutations reach
// the inflate, the filters and the texels behind those checks.
std::vector<unsigned char> mended(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> file(data, data + size);
    std::vector<std::size_t> chunks;  // where each whole chunk starts
    std::vector<unsigned char> stream;
    std::vector<std::size_t> stream_at;  // each stream byte's place in the file
    for (std::size_t at = 8; at + 12 <= size;) {
        const std::uint32_t length = big_endian(&file[at]);
        if (length > size - at - 12) break;
        chunks.push_back(at);
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            for (std::size_t i = 0; i < length; ++i) {
                stream.push_back(file[at + 8 + i]);
                stream_at.push_back(at + 8 + i);
            }
        }
        at += 12 + length;
    }
    static std::vector<char> inflated(std::size_t{1} << 20);
    if (stream.size() >= 6) {
        const int got = stbi_zlib_decode_buffer(inflated.data(), static_cast<int>(inflated.size()),
                                                reinterpret_cast<const char*>(stream.data()),
                                                static_cast<int>(stream.size()));
        if (got >= 0) {
            unsigned char sum[4];
            put_big_endian(sum, zlib_adler32(reinterpret_cast<unsigned char*>(inflated.data()),
                                             static_cast<std::uint64_t>(got)));
            for (int i = 0; i < 4; ++i) file[stream_at[stream.size() - 4 + i]] = sum[i];
        }
    }
    for (const std::size_t at : chunks) {
        const std::uint32_t length = big_endian(&file[at]);
        put_big_endian(&file[at + 8 + length], png_crc(&file[at + 4], length + 4));
    }
    return file;
}

void read_input(const std::uint8_t* data, std::size_t size) {
    FileStream out = create_for_patching(input_file() + ".new");
    if (out.failed) {
        (void)unlink((input_file() + ".new").c_str());
        out = create_for_patching(input_file() + ".new");
    }
    if (stream_write(out, 0, data, size) != size || !close_stream(out)) std::abort();
    FileStream in = open_for_reading(input_file() + ".new");
    std::uint64_t length = 0;
    if (!regular_file_size(in, length)) std::abort();
    StreamSource file(in, length);
    const std::optional<PngSize> declared = read_png_size(file);
    if (declared && declared->width <= 64 && declared->height <= 64) {
        if (const std::optional<RgbaImage> picture = read_png(file, *declared)) {
            compile_picture(*picture);
        }
    }
    (void)close_stream(in);
    (void)unlink((input_file() + ".new").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_input(data, size);
    const std::vector<unsigned char> file = mended(data, size);
    read_input(file.data(), file.size());
    return 0;
}
