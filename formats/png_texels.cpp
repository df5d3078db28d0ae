/*
 * Converts pictures to and from two kinds of stored texture: compressed blocks of 4 by 4 texels,
 * and a 256-entry palette with an index per texel. For blocks, tile (tx, ty) has its block at ty *
 * across + tx, and encoding first decodes the block already there, so that an unchanged tile is
 * not compressed a second time. For palettes, a first pass settles the texels whose colour the
 * palette has and marks the entries they use; a second pass then gives the remaining colours the
 * entries left over.
 */
#include "formats/png_texels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "formats/bc_blocks.h"

namespace {

constexpr std::size_t kEntries = 256;

// Rounds up, so a width of 5 takes 2 tiles. Heights are counted with it as well.
std::uint32_t tiles_across(std::uint32_t width) { return (width + 3) / 4; }

// Where texel (x, y) of a tile starts among its 64 bytes.
std::size_t in_tile(std::size_t x, std::size_t y) { return 4 * (4 * y + x); }

// The tile at (tx, ty), texels past the picture's edge repeating its last row and column.
void gather_tile(const RgbaImage& picture, std::uint32_t tx, std::uint32_t ty, Tile& tile) {
    for (std::uint32_t y = 0; y < 4; ++y) {
        const std::uint32_t row = std::min(4 * ty + y, picture.height - 1);
        for (std::uint32_t x = 0; x < 4; ++x) {
            // In a picture 5 wide, tile 1 takes column 4 for all four of its columns.
            const std::uint32_t column = std::min(4 * tx + x, picture.width - 1);
            std::memcpy(&tile[in_tile(x, y)],
                        &picture.texels[4 * (std::size_t{row} * picture.width + column)], 4);
        }
    }
}

// Whether the tile's texels inside the picture equal `decoded`'s.
bool same_inside(const RgbaImage& picture, std::uint32_t tx, std::uint32_t ty, const Tile& tile,
                 const Tile& decoded) {
    // Texels past the edge are left out: the block may hold anything there, and comparing it with
    // the repeated edge would re-encode tiles that nobody changed.
    for (std::uint32_t y = 0; y < 4 && 4 * ty + y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < 4 && 4 * tx + x < picture.width; ++x) {
            if (std::memcmp(&tile[in_tile(x, y)], &decoded[in_tile(x, y)], 4) != 0) {
                return false;
            }
        }
    }
    return true;
}

// The value depends on the machine's byte order, so use it only to test equality or as a map key.
std::uint32_t rgba_at(const unsigned char* bytes) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return value;
}

std::uint64_t squared_distance(const unsigned char* a, const unsigned char* b) {
    std::uint64_t sum = 0;
    for (int c = 0; c < 4; ++c) {
        // The bytes are promoted to int, so the difference may be negative; the sum is at most 4 *
        // 255 * 255 = 260100.
        const int d = a[c] - b[c];
        sum += static_cast<std::uint64_t>(d * d);
    }
    return sum;
}

std::size_t nearest_entry(const std::vector<unsigned char>& palette, const unsigned char* texel) {
    std::size_t best = 0;
    for (std::size_t entry = 1; entry < kEntries; ++entry) {
        // Strictly less, so the lowest entry wins a tie.
        if (squared_distance(&palette[4 * entry], texel) <
            squared_distance(&palette[4 * best], texel)) {
            best = entry;
        }
    }
    return best;
}

}  // namespace

RgbaImage dxt_picture(TextureFormat format, std::uint32_t width, std::uint32_t height,
                      const std::vector<unsigned char>& bytes) {
    const std::size_t block_bytes = dxt_block_bytes(format);
    const std::uint32_t across = tiles_across(width);
    std::vector<unsigned char> blocks(std::size_t{across} * tiles_across(height) * block_bytes);
    // `blocks` starts zeroed and the copy stops at the shorter length: missing blocks stay zero,
    // and surplus bytes are ignored.
    std::copy_n(bytes.begin(), std::min(bytes.size(), blocks.size()), blocks.begin());
    RgbaImage picture{width, height, std::vector<unsigned char>(std::size_t{4} * width * height)};
    for (std::uint32_t ty = 0; 4 * ty < height; ++ty) {
        for (std::uint32_t tx = 0; tx < across; ++tx) {
            Tile tile{};
            decode_dxt_block(format, &blocks[(std::size_t{ty} * across + tx) * block_bytes], tile);
            for (std::uint32_t y = 0; y < 4 && 4 * ty + y < height; ++y) {
                for (std::uint32_t x = 0; x < 4 && 4 * tx + x < width; ++x) {
                    std::memcpy(&picture.texels[4 * ((std::size_t{4} * ty + y) * width +
                                                     std::size_t{4} * tx + x)],
                                &tile[in_tile(x, y)], 4);
                }
            }
        }
    }
    return picture;
}

bool encode_dxt_level(TextureFormat format, const RgbaImage& picture,
                      std::vector<unsigned char>& blocks, const std::vector<bool>* changed) {
    const std::size_t block_bytes = dxt_block_bytes(format);
    const std::uint32_t across = tiles_across(picture.width);
    // Keeps the blocks that the caller passed in, which the loop compares against; blocks added to
    // a short vector are zero.
    blocks.resize(std::size_t{across} * tiles_across(picture.height) * block_bytes);
    bool all_kept = true;
    for (std::uint32_t ty = 0; 4 * ty < picture.height; ++ty) {
        for (std::uint32_t tx = 0; tx < across; ++tx) {
            const std::size_t at = std::size_t{ty} * across + tx;
            // A skipped tile counts as kept, even if its texels differ from the block. `changed`
            // needs a flag for every tile.
            if (changed != nullptr && !(*changed)[at]) continue;
            unsigned char* block = &blocks[at * block_bytes];
            Tile tile{};
            Tile current{};
            gather_tile(picture, tx, ty, tile);
            decode_dxt_block(format, block, current);
            if (!same_inside(picture, tx, ty, tile, current)) {
                encode_dxt_block(format, tile, block);
                all_kept = false;
            }
        }
    }
    return all_kept;
}

RgbaImage ps2_picture(std::uint32_t width, std::uint32_t height, const PaletteTexture& texture) {
    RgbaImage picture{width, height, std::vector<unsigned char>(std::size_t{4} * width * height)};
    // Runs over the indices, so there must be no more of them than texels in the picture. Texels
    // without an index stay zero.
    for (std::size_t i = 0; i < texture.indices.size(); ++i) {
        std::memcpy(&picture.texels[4 * i], &texture.palette[std::size_t{4} * texture.indices[i]],
                    4);
    }
    return picture;
}

PaletteShortfall map_onto_palette(const RgbaImage& picture, PaletteTexture& texture) {
    std::vector<unsigned char>& palette = texture.palette;
    std::unordered_map<std::uint32_t, std::size_t> entry_of;  // a colour's first entry
    // Runs backwards so that the lowest entry is written last: if entries 3 and 9 share a colour,
    // the map ends with 3.
    for (std::size_t entry = kEntries; entry-- > 0;) entry_of[rgba_at(&palette[4 * entry])] = entry;
    const std::size_t count = texture.indices.size();
    std::vector<bool> lacking(count, false);
    std::array<bool, kEntries> used{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t colour = rgba_at(&picture.texels[4 * i]);
        const unsigned char old = texture.indices[i];
        // The old index is tried before the map, so a texel on entry 9 stays there even when entry
        // 3 has the same colour.
        if (rgba_at(&palette[std::size_t{4} * old]) != colour) {
            const auto found = entry_of.find(colour);
            if (found == entry_of.end()) {
                // The old entry is not marked as used here, so it becomes free unless some other
                // texel keeps it.
                lacking[i] = true;
                continue;
            }
            texture.indices[i] = static_cast<unsigned char>(found->second);
        }
        used[texture.indices[i]] = true;
    }
    // Colours the palette lacks, in the order the picture first shows them.
    PaletteShortfall shortfall;
    // Each missing colour is settled once, and its later texels reuse that entry.
    std::unordered_map<std::uint32_t, std::size_t> placed;
    // Only moves forward, since no entry becomes free again during this pass.
    std::size_t free_entry = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!lacking[i]) continue;
        const unsigned char* texel = &picture.texels[4 * i];
        const std::uint32_t colour = rgba_at(texel);
        auto found = placed.find(colour);
        if (found == placed.end()) {
            while (free_entry < kEntries && used[free_entry]) ++free_entry;
            std::size_t entry = free_entry;
            if (entry < kEntries) {
                used[entry] = true;
                // No settled texel points at this entry, so its colour can be replaced. `entry_of`
                // is out of date from here on and must not be consulted again.
                std::memcpy(&palette[4 * entry], texel, 4);
            } else {
                // Reached only when all 256 entries are in use, so the palette no longer changes
                // and the nearest entry stays the nearest.
                entry = nearest_entry(palette, texel);
                ++shortfall.colours;
            }
            found = placed.emplace(colour, entry).first;
        }
        texture.indices[i] = static_cast<unsigned char>(found->second);
        // Counts every texel shown inexactly: three texels of one colour that found no free entry
        // add 1 to `colours` and 3 to `texels`.
        if (rgba_at(&palette[4 * found->second]) != colour) ++shortfall.texels;
    }
    return shortfall;
}
