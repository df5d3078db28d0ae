#pragma once

#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"

// A 32-bit BMP file as these transfers see it: a header, then 4 bytes per texel in the IGB
// block's order. Its header says where the texels start and is checked against the line;
// a file that is not a BMP is refused. Rows are never flipped.
inline constexpr std::uint64_t kTexelBytes = 4;

// The template name: width text + height text + ".bmp".
[[nodiscard]] std::string bmp_template_name(const TextureEntry& entry);

// The one block of the texture: every texel, its bytes swapped on the way.
[[nodiscard]] std::vector<TextureBlock> argb_blocks(const TextureEntry& entry);

// Writes the texels out of the IGB file, swapped, as a new BMP behind the template's header.
[[nodiscard]] TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                                             const std::string& image);

// Writes the BMP's texels, swapped, over the block in the IGB file.
[[nodiscard]] TransferOutcome compile_argb(const TextureEntry& entry, const std::string& igb,
                                           const std::string& image);
