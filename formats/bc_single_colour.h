#pragma once

// Blocks for a tile whose texels share one colour, with endpoints chosen for the decoder's own
// rounding: the two-thirds colour floor((2a + b) / 3) of the four-colour mode, and, where
// DXT1's three-colour mode is allowed, the midpoint floor((a + b) / 2). Every colour that one
// of them can hold decodes exactly; any other as near as it can.

// The colour half of a block (8 bytes) for the colour at rgb. With `three_allowed` (DXT1),
// the three-colour mode is taken where it comes nearer; with `transparent` set, it must be
// (a DXT1 cut-out tile), and the texels whose bit is set in `transparent` take transparent
// black. Returns the tile's squared RGB error over the texels that keep the colour.
int encode_single_colour(const unsigned char* rgb, bool three_allowed, unsigned transparent,
                         unsigned char* block);
