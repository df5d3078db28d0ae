#pragma once

#include "formats/bc_refit.h"
#include "formats/rgba_image.h"

// A cluster fit for a tile that the fast encode left coarse. The texels kept (those whose bit
// is clear in `skipped`), in their order along the line from `start`'s second endpoint to its
// first, are split into the block's colours by places in that order: in four colours the
// second endpoint, one third, two thirds and the first endpoint; in DXT1's three (`colours`
// 3, index 3 for the skipped texels) the second endpoint, the midpoint and the first. From
// the split that `start` makes, one place at a time moves by one or two texels for as long as
// the squared error that least-squares endpoints would leave falls. That split, and its
// groups of texels at the other weights they can take in the same order, are then fitted to
// endpoints for the decoder's rounding. Integer arithmetic only. Returns the best of `start`
// and what it made; with `three_too` (four colours, an opaque DXT1 tile) the three-colour
// split nearest the four-colour one found is fitted as well, from the same order.
[[nodiscard]] ColourBlock cluster_fit(const Tile& texels, const ColourBlock& start, int colours,
                                      unsigned skipped, bool three_too = false);
