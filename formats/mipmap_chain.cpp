#include "formats/mipmap_chain.h"

#include <algorithm>
#include <cstring>

namespace {

// The source texels in [first, last] that the resize reads for texel `at` of a level of
// `size` made from one of `source_size`: those whose centres lie within three texels of the
// smaller of the two sizes from the texel's centre, the reach of Lanczos-3 (and more than
// Catmull-Rom's two).
void footprint(std::uint32_t at, std::uint32_t size, std::uint32_t source_size, std::int64_t& first,
               std::int64_t& last) {
    // In units of 1 / (2 × size) source texels, so that everything stays whole.
    const std::int64_t centre = (2 * std::int64_t{at} + 1) * source_size;
    const std::int64_t reach = 6 * std::int64_t{std::max(source_size, size)};
    const std::int64_t unit = 2 * std::int64_t{size};
    first = std::max<std::int64_t>(0, (centre - reach) / unit);
    last = std::min<std::int64_t>(std::int64_t{source_size} - 1,
                                  (centre + reach + unit - 1) / unit - 1);
}

}  // namespace

ChangedTexels changed_texels(const RgbaImage& picture, const RgbaImage& before) {
    ChangedTexels changed{
        picture.width, picture.height,
        std::vector<unsigned char>(std::size_t{picture.width} * picture.height, 1)};
    if (before.texels.size() != picture.texels.size()) return changed;
    for (std::size_t i = 0; i < changed.flags.size(); ++i) {
        changed.flags[i] =
            std::memcmp(&picture.texels[4 * i], &before.texels[4 * i], 4) != 0 ? 1 : 0;
    }
    return changed;
}

ChangedTexels changed_below(const ChangedTexels& source, std::uint32_t width,
                            std::uint32_t height) {
    // Counts of changed source texels in the rectangle from (0, 0) to each texel, so that
    // each footprint is looked up at once.
    const std::size_t w = source.width;
    const std::size_t h = source.height;
    std::vector<std::uint32_t> counts((w + 1) * (h + 1), 0);
    for (std::size_t y = 0; y < h; ++y) {
        std::uint32_t row = 0;
        for (std::size_t x = 0; x < w; ++x) {
            row += source.flags[y * w + x];
            counts[(y + 1) * (w + 1) + x + 1] = counts[y * (w + 1) + x + 1] + row;
        }
    }
    ChangedTexels changed{width, height,
                          std::vector<unsigned char>(std::size_t{width} * height, 0)};
    if (w == 0 || h == 0) return changed;
    for (std::uint32_t y = 0; y < height; ++y) {
        std::int64_t y0 = 0;
        std::int64_t y1 = 0;
        footprint(y, height, source.height, y0, y1);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::int64_t x0 = 0;
            std::int64_t x1 = 0;
            footprint(x, width, source.width, x0, x1);
            const auto at = [&](std::int64_t cx, std::int64_t cy) {
                return counts[static_cast<std::size_t>(cy) * (w + 1) +
                              static_cast<std::size_t>(cx)];
            };
            const std::uint32_t inside =
                at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0);
            changed.flags[std::size_t{y} * width + x] = inside > 0 ? 1 : 0;
        }
    }
    return changed;
}

std::vector<bool> changed_tiles(const ChangedTexels& texels) {
    const std::uint32_t across = (texels.width + 3) / 4;
    const std::uint32_t down = (texels.height + 3) / 4;
    std::vector<bool> tiles(std::size_t{across} * down, false);
    for (std::uint32_t y = 0; y < texels.height; ++y) {
        for (std::uint32_t x = 0; x < texels.width; ++x) {
            if (texels.flags[std::size_t{y} * texels.width + x] != 0) {
                tiles[std::size_t{y / 4} * across + x / 4] = true;
            }
        }
    }
    return tiles;
}

std::size_t source_level(const std::vector<LevelSize>& made, std::uint32_t width,
                         std::uint32_t height) {
    std::size_t source = 0;
    for (std::size_t k = 0; k < made.size(); ++k) {
        if (made[k].width >= 2 * std::uint64_t{width} &&
            made[k].height >= 2 * std::uint64_t{height}) {
            source = k;
        }
    }
    return source;
}
