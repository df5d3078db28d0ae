#include "transfer/ps2.h"

#include "transfer/dxt.h"

namespace {

constexpr std::uint64_t kIndicesStart = kDdsHeaderBytes + kPaletteBytes;

std::uint64_t index_bytes(const TextureEntry& entry) {
    return std::uint32_t{entry.widths[0] * entry.heights[0]};  // 32-bit, as the blocks are laid
}

}  // namespace

std::string ps2_template_name(const TextureEntry& entry) {
    return entry.width_texts.at(0) + entry.height_texts.at(0) + ".dds";
}

std::optional<TransferFault> decompile_ps2(const TextureEntry& entry, const std::string& igb,
                                           const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, ps2_template_name(entry));
    copy_dds_header(plan);
    plan.copies.push_back({kIgbSource, entry.palette_offset, kDdsHeaderBytes, kPaletteBytes});
    plan.copies.push_back({kIgbSource, entry.offsets[0], kIndicesStart, index_bytes(entry)});
    return run_transfer(plan);
}

std::optional<TransferFault> compile_ps2(const TextureEntry& entry, const std::string& igb,
                                         const std::string& image) {
    TransferPlan plan = compile_plan(igb, image);
    // The palette goes first, so where the two blocks overlap the index bytes win.
    plan.copies.push_back({kImageSource, kDdsHeaderBytes, entry.palette_offset, kPaletteBytes});
    plan.copies.push_back({kImageSource, kIndicesStart, entry.offsets[0], index_bytes(entry)});
    return run_transfer(plan);
}
