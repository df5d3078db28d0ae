#pragma once

#include "formats/bc_refit.h"
#include "formats/rgba_image.h"

// The colour half of a block for a tile of several colours: stb_dxt's endpoints in its
// high-quality mode, then endpoints made for the decoder's own rounding (refit), then, for a
// tile still coarse, a cluster fit near the split it has. With `three_allowed` (an opaque
// DXT1 tile) the tile also tries DXT1's three-colour mode. The first endpoint ends above the
// second unless the three colours won.
[[nodiscard]] ColourBlock encode_colours(const Tile& texels, bool three_allowed);

// A DXT1 cut-out tile: three colours for the texels kept, and index 3, transparent black, for
// those whose bit is set in `transparent`.
[[nodiscard]] ColourBlock encode_cut_out_colours(const Tile& texels, unsigned transparent);
