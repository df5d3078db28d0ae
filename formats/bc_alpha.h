#pragma once

#include "formats/rgba_image.h"

// The alpha blocks of DXT3 and DXT5: the first 8 bytes of their 16, before the colour half.
// Each reads or writes the alpha of the tile's texels only.

// DXT3: 4 bits a texel, texel 0 in the low bits of byte 0; decoded as the nibble times 17,
// encoded rounded to the nearest.
void decode_dxt3_alpha(const unsigned char* block, Tile& texels);
void encode_dxt3_alpha(const Tile& texels, unsigned char* block);

// DXT5: two endpoints and 3 bits a texel. The first endpoint above the second gives six
// values between them; else four between them, then 0 and 255. Encoded in both modes,
// each with endpoints around the tile's alpha range, and the lowest squared error wins.
void decode_dxt5_alpha(const unsigned char* block, Tile& texels);
void encode_dxt5_alpha(const Tile& texels, unsigned char* block);
