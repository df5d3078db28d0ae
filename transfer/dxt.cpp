#include "transfer/dxt.h"

#include <algorithm>

#include "formats/dxt_levels.h"
#include "formats/texture_formats.h"
#include "transfer/byte_route.h"
#include "transfer/run_transfer.h"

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

bool lists_whole_chain(const TextureEntry& entry) {
    if (entry.widths.size() < 2) return false;
    std::uint64_t end = dxt_level_size(entry.widths[0], entry.heights[0], entry.format);
    for (std::size_t k = 1; k < entry.widths.size(); ++k) {
        const std::uint32_t width = std::max<std::uint32_t>(entry.widths[k - 1] / 2, 1);
        const std::uint32_t height = std::max<std::uint32_t>(entry.heights[k - 1] / 2, 1);
        // Where levels would overlap or leave a gap, the DDS file could not hold them all.
        if (entry.widths[k] != width || entry.heights[k] != height ||
            dxt_level_position(entry, k) != end) {
            return false;
        }
        end += dxt_level_size(width, height, entry.format);
    }
    return true;
}

TransferOutcome decompile_dxt(const TextureEntry& entry, const std::string& igb,
                              const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, template_name(entry), expectation_of(entry));
    plan.waiting = waiting;
    const bool chain = lists_whole_chain(entry);
    // A whole chain's levels lie in the image where a Compile takes them from.
    plan.blocks = dxt_blocks(entry, chain ? RunMode::Compile : RunMode::Decompile);
    if (chain) plan.mipmap_levels = static_cast<std::uint32_t>(entry.widths.size());
    ByteRoute route;
    return run_transfer(plan, route);
}

std::unique_ptr<ImageRoute> dxt_compile_route(const TextureEntry& entry, TransferPlan& plan) {
    plan.blocks = dxt_blocks(entry, RunMode::Compile);
    plan.lists_mipmaps = plan.blocks.size() > 1;
    return std::make_unique<ByteRoute>();
}
