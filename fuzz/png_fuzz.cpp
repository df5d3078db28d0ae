// Feeds arbitrary bytes to Compile's PNG path as a file: the header's size, the decode of a
// picture of up to 64 x 64 texels, and what a Compile makes of it for every kind. It must
// end in a picture or a refusal, never a crash, hang or leak.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/png_file.h"
#include "formats/png_texels.h"
#include "formats/uncompressed_texels.h"
#include "platform/file_stream.h"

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
                                   uncompressed_bytes(format, picture));
    }
    (void)png_bytes(picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileStream out = create_for_patching(input_file() + ".new");
    if (out.failed) {
        (void)unlink((input_file() + ".new").c_str());
        out = create_for_patching(input_file() + ".new");
    }
    if (stream_write(out, 0, data, size) != size || !close_stream(out)) std::abort();
    FileStream in = open_for_reading(input_file() + ".new");
    std::uint64_t length = 0;
    if (!regular_file_size(in, length)) std::abort();
    const std::optional<PngSize> declared = read_png_size(in, length);
    if (declared && declared->width <= 64 && declared->height <= 64) {
        if (const std::optional<RgbaImage> picture = read_png(in, length, *declared)) {
            compile_picture(*picture);
        }
    }
    (void)close_stream(in);
    (void)unlink((input_file() + ".new").c_str());
    return 0;
}
