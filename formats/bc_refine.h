#pragma once

#include "formats/rgba_image.h"

// What Texmonger adds to stb_dxt's DXT3 and DXT5 blocks, to come near the quality of slower
// encoders.

// Moves a four-colour block's endpoints one 5:6:5 step of one channel at a time, while that
// lowers the tile's squared RGB error with every texel at its nearest colour. The first
// endpoint stays above the second, so even a reader that takes the colour half of a DXT3
// or DXT5 block as DXT1 shows four colours.
void refine_colour_block(const Tile& texels, unsigned char* block);

// A DXT5 alpha block: both of its modes, each with endpoints around the tile's alpha range,
// and the lowest squared error wins.
void encode_alpha_block(const Tile& texels, unsigned char* block);
