// Level-0 DXT1 encode speed from PNG pictures, as Compile encodes them: every tile encoded
// (the blocks it starts from decode to no tile of the picture). Prints megapixels a second.
// Usage: png_encode_speed PNG...
#include <chrono>
#include <cstdio>
#include <string>

#include "formats/png_file.h"
#include "formats/png_texels.h"
#include "platform/file_stream.h"
#include "transfer/stream_source.h"

int main(int argc, char** argv) {
    double texels = 0;
    double seconds = 0;
    for (int i = 1; i < argc; ++i) {
        FileStream stream = open_for_reading(argv[i]);
        std::uint64_t size = 0;
        if (!regular_file_size(stream, size)) return 1;
        StreamSource file(stream, size);
        const std::optional<PngSize> declared = read_png_size(file);
        if (!declared) return 1;
        const std::optional<RgbaImage> picture = read_png(file, *declared);
        (void)close_stream(stream);
        if (!picture) return 1;
        // Blocks of 0xFF decode to transparent black, so every tile of an opaque picture is
        // encoded.
        std::vector<unsigned char> blocks(
            std::size_t{8} * ((picture->width + 3) / 4) * ((picture->height + 3) / 4), 0xFF);
        const auto start = std::chrono::steady_clock::now();
        (void)encode_dxt_level(TextureFormat::Dxt1, *picture, blocks);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        texels += double(picture->width) * picture->height;
    }
    std::printf("%.1f\n", texels / 1e6 / seconds);
    return 0;
}
