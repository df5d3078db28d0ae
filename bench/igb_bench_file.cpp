// Writes the benchmark's IGB file: 1,000 DXT5 textures of 256 x 256 (64 MiB of texels) and
// 20,000 other objects, laid out as the tests' writer lays out every IGB file. Prints the
// byte where its memory buffer starts: the size of the tables that a listing reads.
// Usage: igb_bench_file FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/igb_files/igb_writer.h"
#include "tests/igb_files/sample_igb.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: igb_bench_file FILE\n");
        return 2;
    }
    igb_test::Layout layout;
    layout.other_objects = 20000;
    std::vector<igb_test::Image> images(1000);
    for (std::size_t k = 0; k < images.size(); ++k) {
        images[k].width = 256;
        images[k].height = 256;
        images[k].pixel_format = 16;
        images[k].texels = igb_test::texel_bytes(std::size_t{256} * 256, static_cast<unsigned>(k));
        images[k].source_name = "C:\\art\\texture " + std::to_string(k) + ".png";
    }
    igb_test::Sections sections;
    const std::string bytes = igb_test::igb_file(layout, images, nullptr, &sections);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(sections.memory));
    return 0;
}
