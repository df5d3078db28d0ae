#pragma once

// Writes IGB files for the tests and the benchmark, laid out by the format's published
// rules: versions 4 to 8, either byte order, with or without shared entries, images with
// palettes and mipmap lists, images of other files, and objects of other kinds.

#include <cstdint>
#include <string>
#include <vector>

namespace igb_test {

struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixel_format = 0;
    std::string texels;  // the texel block; none when empty
    bool has_palette = false;
    std::uint32_t palette_entries = 256;
    std::uint32_t palette_entry_bytes = 4;
    std::string palette;  // the palette's block
    std::string source_name;
    std::vector<Image> levels;  // further mipmap levels, each its own image
    bool external = false;      // an image that another file holds: an external entry
    std::string external_name;  // such as "__IMAGE_hud_head.png"
    bool derived = false;       // of a class built on igImage rather than igImage itself
};

struct Layout {
    std::uint32_t version = 8;
    bool big_endian = false;
    bool shared_entries = false;
    bool info = true;               // the info list's reference
    bool odd_offsets = false;       // every section after the alignment block at an odd offset
    std::size_t other_objects = 0;  // nodes with names, besides the images
};

// Where the writer put an image's blocks, from the file's first byte.
struct Placed {
    std::uint64_t texels = 0;
    std::uint64_t palette = 0;
    std::vector<std::uint64_t> levels;
};

// The file's bytes; `placed` gets one element per image (none for an external one's).
std::string igb_file(const Layout& layout, const std::vector<Image>& images,
                     std::vector<Placed>* placed = nullptr);

// The sections and totals of a file the writer made, for damaging it on purpose.
struct Sections {
    std::uint64_t entries = 0;  // where the entry buffer starts
    std::uint64_t objects = 0;  // where the object buffer starts
    std::uint64_t memory = 0;   // where the memory buffer starts
    std::uint64_t meta_objects = 0;
};
std::string igb_file(const Layout& layout, const std::vector<Image>& images,
                     std::vector<Placed>* placed, Sections* sections);

}  // namespace igb_test
