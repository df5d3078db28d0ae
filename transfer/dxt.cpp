#include "transfer/dxt.h"

#include "formats/dxt_levels.h"
#include "formats/texture_formats.h"
#include "transfer/run_transfer.h"

std::string dxt_template_name(const TextureEntry& entry) { return template_name(entry); }

std::vector<TextureBlock> dxt_blocks(const TextureEntry& entry, RunMode mode) {
    std::vector<TextureBlock> blocks = {
        {entry.offsets[0], 0, dxt_level_size(entry.widths[0], entry.heights[0], entry.format)}};
    // A level's place follows from its width alone. The walk down the halvings of level 0's
    // width only decides whether a width is reachable, which the table checked already
    // (check_entry_shape), so it is not repeated here.
    for (std::size_t k = 1; mode == RunMode::Compile && k < entry.widths.size(); ++k) {
        blocks.push_back({entry.offsets[k], dxt_level_position(entry, k),
                          dxt_level_size(entry.widths[k], entry.heights[k], entry.format)});
    }
    return blocks;
}

TransferOutcome decompile_dxt(const TextureEntry& entry, const std::string& igb,
                              const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, dxt_template_name(entry), expectation_of(entry));
    plan.blocks = dxt_blocks(entry, RunMode::Decompile);
    return run_transfer(plan);
}

TransferOutcome compile_dxt(const TextureEntry& entry, const std::string& igb,
                            const std::string& image) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry));
    plan.blocks = dxt_blocks(entry, RunMode::Compile);
    plan.lists_mipmaps = plan.blocks.size() > 1;
    return run_transfer(plan);
}
