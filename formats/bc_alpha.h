#pragma once

#include "formats/rgba_image.h"

// A DXT5 alpha block: both of its modes, each with endpoints around the tile's alpha range,
// and the lowest squared error wins.
void encode_alpha_block(const Tile& texels, unsigned char* block);
