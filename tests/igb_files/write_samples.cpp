// Writes the tests' IGB files into a folder: the fuzzer's seeds, and files to try the
// tools on by hand. Usage: write_samples FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "sample_igb.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_samples FOLDER\n");
        return 2;
    }
    for (const igb_test::SampleLayout& sample : igb_test::sample_layouts()) {
        const std::string bytes = igb_test::igb_file(sample.layout, igb_test::sample_images());
        std::ofstream file(std::string(argv[1]) + "/" + sample.name, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) return 1;
    }
    return 0;
}
