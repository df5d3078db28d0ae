#include "transfer/argb.h"

#include <cstring>

namespace {

std::uint64_t block_bytes(const TextureEntry& entry) {
    const std::uint32_t texels = entry.widths[0] * entry.heights[0];  // 32-bit, as laid out
    return kTexelBytes * texels;
}

}  // namespace

std::string bmp_template_name(const TextureEntry& entry) {
    return entry.width_texts.at(0) + entry.height_texts.at(0) + ".bmp";
}

void swap_texel_buffer(unsigned char* bytes, std::size_t count) {
    // swap_texel_bytes as word arithmetic, which the compiler turns into vector code:
    // swapping the two bytes of each 16-bit half is the same on either byte order.
    for (std::size_t i = 0; i + kTexelBytes <= count; i += kTexelBytes) {
        std::uint32_t texel;
        std::memcpy(&texel, bytes + i, sizeof texel);
        texel = ((texel >> 8) & 0x00FF00FFu) | ((texel & 0x00FF00FFu) << 8);
        std::memcpy(bytes + i, &texel, sizeof texel);
    }
}

TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                               const std::string& image) {
    TransferPlan plan = decompile_plan(igb, image, bmp_template_name(entry), expectation_of(entry));
    copy_template_header(plan, kBmpHeaderBytes);
    plan.blocks.push_back({entry.offsets[0], 0, block_bytes(entry), TexelOrder::Swapped});
    return run_transfer(plan);
}

TransferOutcome compile_argb(const TextureEntry& entry, const std::string& igb,
                             const std::string& image) {
    TransferPlan plan = compile_plan(igb, image, expectation_of(entry), kBmpHeaderBytes);
    plan.blocks.push_back({entry.offsets[0], 0, block_bytes(entry), TexelOrder::Swapped});
    return run_transfer(plan);
}
