#include "transfer/bgr.h"

#include "formats/bmp_layout.h"
#include "formats/image_check.h"
#include "formats/texture_formats.h"
#include "transfer/byte_route.h"
#include "transfer/run_transfer.h"

namespace {

constexpr std::uint64_t kTexelBytes = 3;

}  // namespace

std::vector<TextureBlock> bgr_blocks(const TextureEntry& entry, RunMode mode) {
    const std::uint32_t width = entry.widths[0];
    const std::uint32_t height = entry.heights[0];
    const std::uint64_t row = kTexelBytes * width;
    const std::uint64_t padded = bmp::row_bytes(width, kTexelBytes);
    std::vector<TextureBlock> blocks;
    if (row == 0) return blocks;
    const bool padding = mode == RunMode::Decompile && padded != row;
    blocks.reserve(padding ? 2 * std::size_t{height} : height);
    for (std::uint64_t y = 0; y < height; ++y) {
        blocks.push_back({entry.offsets[0] + y * row, y * padded, row});
        if (padding) blocks.push_back({0, y * padded + row, padded - row, TexelOrder::Kept, true});
    }
    return blocks;
}

TransferOutcome decompile_bgr(const TextureEntry& entry, const std::string& igb,
                              const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, template_name(entry), expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = bgr_blocks(entry, RunMode::Decompile);
    ByteRoute route;
    return run_transfer(plan, route);
}

std::unique_ptr<ImageRoute> bgr_compile_route(const TextureEntry& entry, TransferPlan& plan) {
    plan.blocks = bgr_blocks(entry, RunMode::Compile);
    return std::make_unique<ByteRoute>();
}
