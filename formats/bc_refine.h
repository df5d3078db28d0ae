#pragma once

#include "formats/rgba_image.h"

// What Texmonger adds to stb_dxt's blocks, to come near the quality of slower encoders.

// Moves a four-colour block's endpoints one 5:6:5 step of one channel at a time, while that
// lowers the tile's squared RGB error with every texel at its nearest colour. The first
// endpoint stays above the second, so even a reader that takes the colour half of a DXT3
// or DXT5 block as DXT1 shows four colours. A tile whose error is `good_enough` or less is
// left as it is: on DXT1 that keeps most of stb_dxt's speed for nearly all of the gain.
void refine_colour_block(const Tile& texels, unsigned char* block, int good_enough);

// A DXT5 alpha block: both of its modes, each with endpoints around the tile's alpha range,
// and the lowest squared error wins.
void encode_alpha_block(const Tile& texels, unsigned char* block);
