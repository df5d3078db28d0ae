#pragma once

#include <cstddef>

#include "formats/rgba_image.h"
#include "table/texture_entry.h"

// The BC1, BC2 and BC3 (DXT1, DXT3, DXT5) blocks that dxt lines hold, as the published
// block layout gives them: 8 bytes of colour per 4 × 4 tile, after 8 bytes of alpha for
// DXT3 and DXT5.

[[nodiscard]] std::size_t dxt_block_bytes(TextureFormat format);

// Decodes one block into its 16 texels. A DXT1 block whose first colour is not above its
// second has three colours and transparent black; the colour half of a DXT3 or DXT5 block
// always has four.
void decode_dxt_block(TextureFormat format, const unsigned char* block, Tile& texels);

// Encodes one tile: DXT1 in four colours, or in three and transparent black when a texel's
// alpha is below 128; DXT3 with 4-bit alpha rounded to nearest; DXT5 with its alpha
// interpolated. Colours come from stb_dxt in its high-quality mode.
void encode_dxt_block(TextureFormat format, const Tile& texels, unsigned char* block);
