#include "formats/dxt_levels.h"

#include <cmath>

std::uint64_t dxt_level_size(std::uint32_t width, std::uint32_t height, TextureFormat format) {
    const std::uint64_t texels = std::uint64_t{width} * height;
    return format == TextureFormat::Dxt1 ? texels / 2 : texels;
}

int dxt_chain_level(const TextureEntry& entry, std::size_t level) {
    const std::uint32_t q = entry.widths.at(0) / entry.widths.at(level);
    // Stored lines rely on exactly this rounding: double logarithms, halves upward.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the specified formula, kept as it is
    return static_cast<int>(std::log10(static_cast<double>(q)) / std::log10(2.0) + 0.5);
}

std::uint64_t dxt_level_position(const TextureEntry& entry, std::size_t level) {
    const std::uint64_t texels0 = std::uint64_t{entry.widths.at(0)} * entry.heights.at(0);
    const int n = dxt_chain_level(entry, level);
    std::uint64_t p = 0;
    for (int i = 0; i < n && i < 32; ++i) {
        p += texels0 >> (2 * i);  // floor(w0 × h0 / 4^i)
    }
    return entry.format == TextureFormat::Dxt1 ? p / 2 : p;
}
