#include "transfer/dxt.h"

#include <cmath>

std::string dxt_template_name(const TextureEntry& entry) {
    const char* suffix = entry.format == TextureFormat::Dxt1   ? "dxt1.dds"
                         : entry.format == TextureFormat::Dxt3 ? "dxt3.dds"
                                                               : "dxt5.dds";
    return entry.width_texts.at(0) + entry.height_texts.at(0) + suffix;
}

std::uint32_t dxt_level_size(std::uint32_t width, std::uint32_t height, TextureFormat format) {
    const std::uint32_t texels = width * height;
    return format == TextureFormat::Dxt1 ? texels / 2 : texels;
}

std::uint32_t dxt_level_position(const TextureEntry& entry, std::size_t level) {
    const std::uint32_t w0 = entry.widths.at(0);
    const std::uint64_t texels0 = std::uint64_t{w0} * entry.heights.at(0);
    const std::uint32_t q = w0 / entry.widths.at(level);
    // Stored lines rely on exactly this rounding: double logarithms, halves upward.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the specified formula, kept as it is
    const int n = static_cast<int>(std::log10(static_cast<double>(q)) / std::log10(2.0) + 0.5);
    std::uint32_t p = 0;
    for (int i = 0; i < n && i < 32; ++i) {
        p += static_cast<std::uint32_t>(texels0 >> (2 * i));  // floor(w0 × h0 / 4^i)
    }
    return entry.format == TextureFormat::Dxt1 ? p / 2 : p;
}

TransferOutcome decompile_dxt(const TextureEntry& entry, const std::string& igb,
                              const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, dxt_template_name(entry), expectation_of(entry));
    plan.blocks.push_back(
        {entry.offsets[0], 0, dxt_level_size(entry.widths[0], entry.heights[0], entry.format)});
    return run_transfer(plan);
}

TransferOutcome compile_dxt(const TextureEntry& entry, const std::string& igb,
                            const std::string& image) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry));
    plan.blocks.push_back(
        {entry.offsets[0], 0, dxt_level_size(entry.widths[0], entry.heights[0], entry.format)});
    // A level's place follows from its width alone. The walk down the halvings of level 0's
    // width only decides whether a width is reachable, which the table checked already
    // (check_entry_shape), so it is not repeated here.
    for (std::size_t k = 1; k < entry.widths.size(); ++k) {
        plan.blocks.push_back({entry.offsets[k], dxt_level_position(entry, k),
                               dxt_level_size(entry.widths[k], entry.heights[k], entry.format)});
    }
    return run_transfer(plan);
}
