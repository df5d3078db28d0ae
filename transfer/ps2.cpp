#include "transfer/ps2.h"

#include <array>

#include "formats/texture_formats.h"
#include "platform/file_stream.h"
#include "transfer/byte_route.h"
#include "transfer/run_transfer.h"

namespace {

constexpr unsigned char kOpaque = 255;

std::uint64_t index_bytes(const TextureEntry& entry) {
    // One byte per texel of level 0, widened first so that the product is made in 64 bits.
    return std::uint64_t{entry.widths[0]} * entry.heights[0];
}

// Which of the 256 palette entries a block of index bytes uses.
using UsedEntries = std::array<bool, 256>;
// Only sets flags, so used must come in all false, and it does not matter in what pieces the range
// arrives. Any byte value fits the 256 flags.
bool read_used_entries(FileStream& stream, std::uint64_t from, std::uint64_t count,
                       UsedEntries& used) {
    return scan_range(stream, from, count,
                      [&](const unsigned char* bytes, std::size_t size, std::uint64_t) {
                          for (std::size_t i = 0; i < size; ++i) used[bytes[i]] = true;
                          return true;
                      });
}

// Whether every used entry is opaque; alpha is byte 3 of each 4-byte entry.
bool used_all_opaque(const unsigned char* palette, const UsedEntries& used) {
    // For entry 2 the alpha is at byte 4 * 2 + 3 = 11.
    for (std::size_t entry = 0; entry < used.size(); ++entry) {
        if (used[entry] && palette[4 * entry + 3] != kOpaque) return false;
    }
    return true;
}

// The IGB file's palette and the entries its old indices use, as far as the file holds them.
bool read_igb_palette(const TransferPlan& plan, std::array<unsigned char, kPaletteBytes>& palette,
                      UsedEntries& used) {
    const TextureBlock& palette_block = plan.blocks[0];
    const TextureBlock& indices = plan.blocks[1];
    FileStream igb = open_for_reading(plan.igb);
    std::uint64_t length = 0;
    // The order matters: the length is known to pass the start of the indices before the
    // subtraction, which would otherwise wrap round. If the file ends inside the indices, only
    // those it holds are scanned: length 5000, offset 2000 and count 4096 give 3000 bytes.
    const bool read = regular_file_size(igb, length) &&
                      length >= palette_block.igb_offset + kPaletteBytes &&
                      length > indices.igb_offset &&
                      stream_read(igb, palette_block.igb_offset, palette.data(), kPaletteBytes) ==
                          kPaletteBytes &&
                      read_used_entries(igb, indices.igb_offset,
                                        std::min(indices.count, length - indices.igb_offset), used);
    (void)close_stream(igb);
    return read;
}

// Judged before the first write, while the IGB file still holds its old palette.
std::optional<TransferFault> note_palette_alpha(const TransferPlan& plan, CheckedTransfer& checked,
                                                RouteWarnings& warnings) {
    // Lost alpha is a warning and never stops the Compile, so no fault is returned.
    warnings.palette_alpha_dropped = palette_alpha_dropped(plan, checked);
    return std::nullopt;
}

}  // namespace

std::vector<TextureBlock> ps2_blocks(const TextureEntry& entry) {
    // The palette goes first, so on Compile, where the two blocks overlap, the index bytes win.
    return {{entry.palette_offset, 0, kPaletteBytes},
            {entry.offsets[0], kPaletteBytes, index_bytes(entry)}};
}

// A read that fails anywhere in the chain gives false, so no warning is raised on doubt. The image
// is judged first, and the IGB file is opened only if the image's used entries are all opaque.
bool palette_alpha_dropped(const TransferPlan& plan, CheckedTransfer& checked) {
    const TextureBlock& palette = plan.blocks[0];
    const TextureBlock& indices = plan.blocks[1];
    FileStream& image = checked.header_file.stream;
    std::array<unsigned char, kPaletteBytes> image_palette{};
    std::array<unsigned char, kPaletteBytes> igb_palette{};
    UsedEntries image_used{};
    UsedEntries igb_used{};
    return stream_read(image, checked.data_start + palette.image_offset, image_palette.data(),
                       kPaletteBytes) == kPaletteBytes &&
           read_used_entries(image, checked.data_start + indices.image_offset, indices.count,
                             image_used) &&
           used_all_opaque(image_palette.data(), image_used) &&
           read_igb_palette(plan, igb_palette, igb_used) &&
           !used_all_opaque(igb_palette.data(), igb_used);
}

TransferOutcome decompile_ps2(const TextureEntry& entry, const std::string& igb,
                              const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, template_name(entry), expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = ps2_blocks(entry);
    ByteRoute route;
    return run_transfer(plan, route);
}

std::unique_ptr<ImageRoute> ps2_compile_route(const TextureEntry& entry, TransferPlan& plan) {
    // Must be set before the route runs, since note_palette_alpha reads both blocks from the plan.
    plan.blocks = ps2_blocks(entry);
    return std::make_unique<ByteRoute>(note_palette_alpha);
}
