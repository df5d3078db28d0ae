#include "transfer/argb.h"

#include "formats/texture_formats.h"
#include "formats/uncompressed_texels.h"
#include "table/field_parse.h"
#include "transfer/byte_route.h"
#include "transfer/run_transfer.h"

namespace {

// A BI_RGB BMP may use its fourth bytes as padding. When all of them are 0 it holds no
// alpha, and compiling it would make the texture wholly transparent.
std::optional<TransferFault> check_alpha_present(const TransferPlan& plan, CheckedTransfer& checked,
                                                 RouteWarnings&) {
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

// The texel order of the BMP's bytes in the IGB file, from the kind's layout: as they are, or
// with copy_block's swap, which is its own inverse and so serves both directions.
constexpr bool is_order(const std::array<int, 4>& order, const std::array<int, 4>& wanted) {
    return order[0] == wanted[0] && order[1] == wanted[1] && order[2] == wanted[2] &&
           order[3] == wanted[3];
}
constexpr std::array<int, 4> kSame{0, 1, 2, 3};
constexpr std::array<int, 4> kSwapped{1, 0, 3, 2};
static_assert(is_order(bmp_texel_order(TextureFormat::Bgra), kSame));
static_assert(is_order(bmp_texel_order(TextureFormat::Ragb), kSwapped));

TexelOrder texel_order(TextureFormat format) {
    std::array<int, 4> order = bmp_texel_order(format);
    if (order[3] == -1) order[3] = kSame[3];  // bgr: no alpha, and B, G, R as the BMP has them
    return is_order(order, kSame) ? TexelOrder::Kept : TexelOrder::Swapped;
}

}  // namespace

std::vector<TextureBlock> argb_blocks(const TextureEntry& entry) {
    return {{entry.offsets[0], 0, level_bytes(entry.format, entry.widths[0], entry.heights[0]),
             texel_order(entry.format)}};
}

TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                               const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, template_name(entry), expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = argb_blocks(entry);
    ByteRoute route;
    return run_transfer(plan, route);
}

std::unique_ptr<ImageRoute> argb_compile_route(const TextureEntry& entry, TransferPlan& plan) {
    plan.blocks = argb_blocks(entry);
    return std::make_unique<ByteRoute>(check_alpha_present);
}
