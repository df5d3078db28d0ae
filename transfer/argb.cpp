#include "transfer/argb.h"

namespace {

std::uint64_t block_bytes(const TextureEntry& entry) {
    const std::uint32_t texels = entry.widths[0] * entry.heights[0];  // 32-bit, as laid out
    return kTexelBytes * texels;
}

}  // namespace

std::string bmp_template_name(const TextureEntry& entry) {
    return entry.width_texts.at(0) + entry.height_texts.at(0) + ".bmp";
}

TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                               const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, bmp_template_name(entry), expectation_of(entry));
    plan.blocks.push_back({entry.offsets[0], 0, block_bytes(entry), TexelOrder::Swapped});
    return run_transfer(plan);
}

TransferOutcome compile_argb(const TextureEntry& entry, const std::string& igb,
                             const std::string& image) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry));
    plan.blocks.push_back({entry.offsets[0], 0, block_bytes(entry), TexelOrder::Swapped});
    return run_transfer(plan);
}
