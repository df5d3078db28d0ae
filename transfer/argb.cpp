#include "transfer/argb.h"

#include "formats/texture_formats.h"
#include "table/field_parse.h"
#include "transfer/run_transfer.h"

namespace {

// A BI_RGB BMP may use its fourth bytes as padding. When all of them are 0 it holds no
// alpha, and compiling it would make the texture wholly transparent.
std::optional<TransferFault> check_alpha_present(const TransferPlan& plan,
                                                 CheckedTransfer& checked) {
    if (!checked.header.alpha_unmarked) return std::nullopt;
    Source& image = checked.header_file;
    const TextureBlock& block = plan.blocks[0];
    bool alpha = false;
    const bool read =
        scan_range(image.stream, checked.data_start + block.image_offset, block.count,
                   [&](const unsigned char* bytes, std::size_t size, std::uint64_t at) {
                       // Texels start at the block's start: alpha is where (at + i) % 4 is 3.
                       for (std::size_t i = (3 - at % 4) % 4; i < size && !alpha; i += 4) {
                           alpha = bytes[i] != 0;
                       }
                       return !alpha;
                   });
    if (!read) return fault_of(TransferFaultKind::CouldNotRead, *image.name, image.stream.error);
    if (block.count == 0 || alpha) return std::nullopt;
    return refusal(plan, image, ImageMismatch::NotBgraWithAlpha, checked.header);
}

}  // namespace

std::vector<TextureBlock> argb_blocks(const TextureEntry& entry) {
    // A texel stored as the BMP's own B, G, R (then A) is copied as it is; ragb's is swapped.
    const TexelChannels& at = traits_of(entry.format).channels;
    const bool as_bmp =
        at.blue == 0 && at.green == 1 && at.red == 2 && (at.alpha == 3 || at.alpha == -1);
    const TexelOrder order = as_bmp ? TexelOrder::Kept : TexelOrder::Swapped;
    return {
        {entry.offsets[0], 0, level_bytes(entry.format, entry.widths[0], entry.heights[0]), order}};
}

TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                               const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, template_name(entry), expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = argb_blocks(entry);
    return run_transfer(plan);
}

TransferOutcome compile_argb(const TextureEntry& entry, const std::string& igb,
                             const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = argb_blocks(entry);
    CheckedTransfer checked;
    TransferOutcome outcome;
    outcome.fault = check_transfer(plan, checked);
    if (!outcome.fault) outcome.fault = check_alpha_present(plan, checked);
    return outcome.fault ? outcome : carry_out(plan, checked);
}
