#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/rgba_image.h"

// The further levels of a dxt chain after an edit of level 0: which level each is resized
// from, and which of its texels the edit can reach.

// One flag a texel: whether the texel can differ from what it was before the edit.
struct ChangedTexels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> flags;  // row by row, 1 where changed
};

// The texels of `picture` that differ from `before` (of the same size); all of them when
// `before` is empty (a level that was never there).
[[nodiscard]] ChangedTexels changed_texels(const RgbaImage& picture, const RgbaImage& before);

// The texels of a level of width × height resized from a level whose changes are `source`:
// those whose filter footprint (Lanczos-3's for a halving, Catmull-Rom's with a texel to
// spare for any other resize) holds a changed texel of the source.
[[nodiscard]] ChangedTexels changed_below(const ChangedTexels& source, std::uint32_t width,
                                          std::uint32_t height);

// One flag a 4 × 4 tile, row by row: whether any of its texels changed.
[[nodiscard]] std::vector<bool> changed_tiles(const ChangedTexels& texels);

// Which of the levels already made (their sizes, largest first) a level of width × height is
// resized from: the smallest at least 2 times as wide and high, so the filter reads few
// texels for each one it makes; level 0 when none is.
struct LevelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
[[nodiscard]] std::size_t source_level(const std::vector<LevelSize>& made, std::uint32_t width,
                                       std::uint32_t height);
