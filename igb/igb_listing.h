#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What an IGB file says about its images, read from its own tables: its header, its field
// and object types, its directory, and the image, palette and mipmap list objects. The
// memory buffer is never read, except the short lists of a mipmap list's levels.

// A memory block of the file: where it lies and how long it is.
struct IgbBlock {
    bool present = false;
    std::uint64_t offset = 0;  // from the file's first byte
    std::uint32_t size = 0;
};

// One igImage object.
struct IgbImageFacts {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pixel_format = 0;
    IgbBlock texels;
    bool has_palette = false;
    std::uint32_t palette_entries = 0;
    std::uint32_t palette_entry_bytes = 0;
    IgbBlock palette;
    std::string source_name;  // as the file holds it, a Windows path as often as not
};

// One picture of the file, in the file's order: a texture with its further mipmap levels
// in the list's order, or an image that another file holds.
struct IgbPicture {
    IgbImageFacts base;
    std::vector<IgbImageFacts> levels;
    bool external = false;
    std::string external_name;  // the other file's image, for an external one
};

enum class IgbOutcome { Read, CouldNotOpen, NotIgb, Damaged, Version };

struct IgbListing {
    IgbOutcome outcome = IgbOutcome::Read;
    std::string damage;           // Damaged: what was wrong
    std::uint64_t damage_at = 0;  // Damaged: the byte where it was found
    int system_error = 0;         // CouldNotOpen: the system's code
    std::uint32_t version = 0;
    bool big_endian = false;
    std::vector<IgbPicture> pictures;
};

// Reads the IGB file `name`. Never trusts a count or a size: every one is checked against
// the part of the file it describes before anything is allocated for it.
[[nodiscard]] IgbListing read_igb_file(const std::string& name);
// The same over bytes in memory.
[[nodiscard]] IgbListing read_igb_bytes(std::string_view bytes);
