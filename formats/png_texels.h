#pragma once

#include <cstdint>
#include <vector>

#include "formats/rgba_image.h"
#include "table/texture_entry.h"

// How each kind of texture and a PNG picture of it map onto each other. The bytes are the
// IGB file's, as a Decompile to DDS or BMP would copy them.

// Level 0 of a dxt line: its blocks, as many bytes as the line's level size (the blocks
// that the size leaves out decode from zero bytes).
[[nodiscard]] RgbaImage dxt_picture(TextureFormat format, std::uint32_t width, std::uint32_t height,
                                    const std::vector<unsigned char>& bytes);

// The blocks of one level for a picture of it, starting from the IGB file's current ones:
// a tile whose texels equal the decode of the current block keeps that block, and so does
// one whose flag in `changed` (one a tile, row by row) is unset; any other is encoded.
// Tiles past the edge are padded by clamping. Returns whether every tile was kept.
bool encode_dxt_level(TextureFormat format, const RgbaImage& picture,
                      std::vector<unsigned char>& blocks,
                      const std::vector<bool>* changed = nullptr);

// A ps2 texture: the 1024-byte palette of 256 RGBA entries, and one index byte per texel.
struct PaletteTexture {
    std::vector<unsigned char> palette;
    std::vector<unsigned char> indices;
};

[[nodiscard]] RgbaImage ps2_picture(std::uint32_t width, std::uint32_t height,
                                    const PaletteTexture& texture);

// What mapping a picture onto a palette could not do exactly.
struct PaletteShortfall {
    std::uint64_t colours = 0;  // colours that found neither an entry nor a free one
    std::uint64_t texels = 0;   // texels that took the nearest entry instead
};

// Maps the picture onto the texture's palette in place. A texel keeps its old index when
// that entry's RGBA equals it, or takes the first entry with its RGBA; a colour that the
// palette lacks takes an entry that no texel uses any more, and when none is free, the
// nearest entry (squared RGBA distance).
[[nodiscard]] PaletteShortfall map_onto_palette(const RgbaImage& picture, PaletteTexture& texture);
