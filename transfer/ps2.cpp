#include "transfer/ps2.h"

namespace {

std::uint64_t index_bytes(const TextureEntry& entry) {
    // The product in 32-bit arithmetic, as the stored cfg lines expect: 65536 × 65537
    // texels are 65536 index bytes.
    return std::uint32_t{entry.widths[0] * entry.heights[0]};
}

void add_ps2_blocks(const TextureEntry& entry, TransferPlan& plan) {
    // The palette goes first, so on Compile, where the two blocks overlap, the index bytes win.
    plan.blocks.push_back({entry.palette_offset, 0, kPaletteBytes});
    plan.blocks.push_back({entry.offsets[0], kPaletteBytes, index_bytes(entry)});
}

}  // namespace

std::string ps2_template_name(const TextureEntry& entry) {
    return entry.width_texts.at(0) + entry.height_texts.at(0) + ".dds";
}

TransferOutcome decompile_ps2(const TextureEntry& entry, const std::string& igb,
                              const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, ps2_template_name(entry), expectation_of(entry));
    add_ps2_blocks(entry, plan);
    return run_transfer(plan);
}

TransferOutcome compile_ps2(const TextureEntry& entry, const std::string& igb,
                            const std::string& image) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry));
    add_ps2_blocks(entry, plan);
    return run_transfer(plan);
}
