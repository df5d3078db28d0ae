#pragma once

#include "formats/bc_refit.h"
#include "formats/rgba_image.h"

// A cluster fit for a four-colour tile that the fast encode left coarse. The texels, in their
// order along the line from `start`'s second endpoint to its first, are split into the four
// colours (second endpoint, one third, two thirds, first endpoint) by three places in that
// order. From the split that `start` makes, one place at a time moves by one or two texels
// for as long as the squared error that least-squares endpoints would leave falls. That
// split, and its groups of texels at the other weights they can take in the same order, are
// then fitted to endpoints for the decoder's rounding. Integer arithmetic only. Returns the
// best of `start` and what it made.
[[nodiscard]] ColourBlock cluster_fit(const Tile& texels, const ColourBlock& start);
