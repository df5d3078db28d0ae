#pragma once

#include <memory>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/checked_transfer.h"
#include "transfer/image_route.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// A palettized DDS file: the 128-byte header, the 1024-byte palette (256 entries of four
// bytes), then one index byte per texel. Palette and indices move byte for byte; nothing
// is reordered, scaled or remapped.
inline constexpr std::uint64_t kPaletteBytes = 1024;

// An editor that opens a palettized DDS as an indexed image keeps no palette alpha, and
// saves the colours it uses opaque: true when every entry that the image's indices use is
// opaque, and some entry that the IGB file's old indices use is not. Unused padding
// entries may keep any alpha, so only used ones are judged.
[[nodiscard]] bool palette_alpha_dropped(const TransferPlan& plan, CheckedTransfer& checked);

// The blocks of the texture: the palette, then the index bytes, in both directions.
[[nodiscard]] std::vector<TextureBlock> ps2_blocks(const TextureEntry& entry);

// Writes the palette and the indices out of the IGB file as a new DDS file.
[[nodiscard]] TransferOutcome decompile_ps2(const TextureEntry& entry, const std::string& igb,
                                            const std::string& image, const WaitNotice& waiting);

// A Compile writes the DDS file's palette, then its indices, over their blocks in the IGB
// file: lists them in the plan and gives the route. The route notes an image palette that is all
// opaque where the IGB's was not.
[[nodiscard]] std::unique_ptr<ImageRoute> ps2_compile_route(const TextureEntry& entry,
                                                            TransferPlan& plan);
