#pragma once

#include <cstddef>

#include "formats/rgba_image.h"
#include "table/texture_entry.h"

// The BC1, BC2 and BC3 (DXT1, DXT3, DXT5) blocks that dxt lines hold, as the published
// block layout gives them: 8 bytes of colour per 4 × 4 tile, after 8 bytes of alpha for
// DXT3 and DXT5. Where the parts live: the colour half's arithmetic in bc_arithmetic.h, its
// encoder in bc_colour.h (with bc_refit.h, bc_cluster_fit.h, bc_single_colour.h), the alpha
// blocks in bc_alpha.h.
//
// `format` is Dxt1, Dxt3 or Dxt5 in every function here; any other kind has no blocks, and
// passing one is a caller's fault (the block route is taken for the DXT kinds alone).

// 8 for DXT1, 16 for DXT3 and DXT5.
[[nodiscard]] std::size_t dxt_block_bytes(TextureFormat format);

// Decodes one block (dxt_block_bytes(format) bytes) into its 16 texels. A DXT1 block whose
// first colour is not above its second has three colours and transparent black; the colour
// half of a DXT3 or DXT5 block always has four.
void decode_dxt_block(TextureFormat format, const unsigned char* block, Tile& texels);

// Encodes one tile into dxt_block_bytes(format) bytes: DXT1 in four colours, or in three and
// transparent black when a texel's alpha is below 128; DXT3 with 4-bit alpha rounded to
// nearest; DXT5 with its alpha interpolated. A tile of one colour takes endpoints made for
// the decoder's rounding; others start from stb_dxt's high-quality endpoints and are refitted.
void encode_dxt_block(TextureFormat format, const Tile& texels, unsigned char* block);
