/*
 * Builds the test images and file layouts in memory, with the same bytes on every run. Seeded
 * pseudo-random texels go into single images or whole DXT chains, which are gathered into one
 * list. The layouts are a separate list, so a caller such as write_samples can write the same
 * images once per layout.
 */
#include "sample_igb.h"

namespace igb_test {

std::string texel_bytes(std::size_t count, unsigned seed) {
    std::string bytes(count, '\0');
    // A zero xorshift state would stay zero, so seed 0 starts from a nonzero constant. The odd
    // multiplier gives different seeds different start states modulo 2^32.
    std::uint32_t state = 2463534242u ^ (seed * 2654435761u);
    for (char& byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

namespace {

// The byte count is not checked against the sides and format, which lets sample_images make a
// block that is too short.
Image image(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::size_t bytes,
            unsigned seed, std::string source = "") {
    Image made;
    made.width = width;
    made.height = height;
    made.pixel_format = format;
    made.texels = texel_bytes(bytes, seed);
    made.source_name = std::move(source);
    return made;
}

// A PS2 palette: distinct colours, alpha at most 128 as the console keeps it.
std::string ps2_palette(unsigned seed) {
    std::string palette = texel_bytes(1024, seed);
    for (std::size_t k = 0; k < 256; ++k) {
        palette[4 * k] = static_cast<char>(k);
        // The unsigned cast keeps the remainder in 0 to 128 where char is signed: byte 200 becomes
        // 71.
        palette[4 * k + 3] =
            static_cast<char>(static_cast<unsigned char>(palette[4 * k + 3]) % 129);
    }
    return palette;
}

}  // namespace

Image dxt_chain(std::uint32_t width, std::uint32_t height, std::uint32_t format, unsigned seed,
                const std::string& stem) {
    const std::size_t block = format == 13 || format == 14 ? 8 : 16;
    auto blocks = [](std::uint32_t w, std::uint32_t h) {
        // Rounds each side up to whole blocks, so a 1 x 1 level still takes one; 64 x 32 gives 16
        // * 8 = 128.
        return std::size_t{(w + 3) / 4} * ((h + 3) / 4);
    };
    Image texture =
        image(width, height, format, block * blocks(width, height), seed, stem + ".png");
    // Overwrites the sides, so level 0 has to be built first. From 64 x 32 it adds six levels: 32
    // x 16, 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    for (unsigned k = 1; width > 1 || height > 1; ++k) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        texture.levels.push_back(image(width, height, format, block * blocks(width, height),
                                       seed + 1000 * k, stem + "-" + std::to_string(k) + ".png"));
    }
    return texture;
}

std::vector<Image> sample_images() {
    std::vector<Image> images;
    images.push_back(dxt_chain(64, 32, 14, 1, "C:\\Game Art\\hero skin"));
    images.push_back(image(32, 32, 15, 1024, 2, "textures/hero_cloth.tga"));
    images.push_back(dxt_chain(32, 32, 16, 3, "C:\\art\\stage_skin"));
    Image indexed = image(32, 32, 0x10000, 1024, 4);
    indexed.has_palette = true;
    indexed.palette = ps2_palette(5);
    images.push_back(indexed);
    Image nibbles = image(64, 64, 0x10001, 2048, 6, "hud.png");
    nibbles.has_palette = true;
    nibbles.palette_entries = 16;
    // 16 entries of 4 bytes each.
    nibbles.palette = texel_bytes(64, 7);
    images.push_back(nibbles);
    // Shares the name "hero skin" with the first image once folder and extension are dropped.
    Image rgba = image(32, 16, 7, std::size_t{32} * 16 * 4, 8, "D:\\x\\hero skin.bmp");
    rgba.derived = true;
    images.push_back(rgba);
    images.push_back(image(64, 64, 34, 2048, 9, "console.png"));
    Image external;
    external.external = true;
    external.external_name = "__IMAGE_hud_head.png";
    images.push_back(external);
    images.push_back(image(64, 64, 13, 1024, 10, "short.png"));  // half of 64 x 64 dxt1
    // 5 * 3 texels of 3 bytes make 45, with no row padding.
    images.push_back(image(5, 3, 5, 45, 11, "C:\\h\xC3\xA9ros\\visage.png"));
    return images;
}

std::vector<SampleLayout> sample_layouts() {
    auto layout = [](std::uint32_t version, bool big, bool shared, bool odd) {
        Layout made;
        made.version = version;
        made.big_endian = big;
        made.shared_entries = shared;
        made.odd_offsets = odd;
        made.other_objects = 3;
        return made;
    };
    // Names must stay distinct, as write_samples puts them all in one folder and a repeat would
    // overwrite the earlier file.
    return {{"v4.igb", layout(4, false, false, false)},
            {"v4-shared-odd.igb", layout(4, false, true, true)},
            {"v6.igb", layout(6, false, false, true)},
            {"v6-shared.igb", layout(6, false, true, false)},
            {"v8.igb", layout(8, false, false, false)},
            {"v8-shared-odd.igb", layout(8, false, true, true)},
            {"v4-big.igb", layout(4, true, false, false)},
            {"v8-big-shared.igb", layout(8, true, true, true)}};
}

}  // namespace igb_test
