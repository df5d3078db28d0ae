#include "formats/dxt_levels.h"

#include "table/field_parse.h"

namespace {

// A side of chain level i: halved i times, but a side that was there stays at least 1.
std::uint32_t chain_side(std::uint32_t side, int level) {
    const std::uint32_t halved = level < 32 ? side >> level : 0;
    return side != 0 && halved == 0 ? 1 : halved;
}

}  // namespace

std::uint64_t dxt_level_size(std::uint32_t width, std::uint32_t height, TextureFormat format) {
    return level_bytes(format, width, height);
}

int dxt_chain_level(const TextureEntry& entry, std::size_t level) {
    const std::uint32_t width = entry.widths.at(level);
    int n = 0;
    // The table lets through only widths that halving reaches, so this stops there; a width
    // of 0 stops it at the latest after 32 halvings.
    for (std::uint32_t e = entry.widths.at(0); e != width && e != 0; e /= 2) ++n;
    return n;
}

std::uint64_t dxt_level_position(const TextureEntry& entry, std::size_t level) {
    const int n = dxt_chain_level(entry, level);
    std::uint64_t p = 0;
    for (int i = 0; i < n; ++i) {
        p += dxt_level_size(chain_side(entry.widths.at(0), i), chain_side(entry.heights.at(0), i),
                            entry.format);
    }
    return p;
}
