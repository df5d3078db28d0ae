#pragma once

#include <memory>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/image_route.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// A 32-bit BMP file as these transfers see it: a header, then 4 bytes per texel in the IGB
// block's order. Its header says where the texels start and is checked against the line;
// a file that is not a BMP is refused. Rows are never flipped. A ragb line's texel bytes are
// swapped on the way; a bgra line's move as they are.

// The one block of the texture: every texel, a ragb line's bytes swapped on the way. A bgr
// line's texels lie in the IGB file as one block too, which the PNG route and --check take.
[[nodiscard]] std::vector<TextureBlock> argb_blocks(const TextureEntry& entry);

// Writes the texels out of the IGB file as a new BMP behind the template's header.
[[nodiscard]] TransferOutcome decompile_argb(const TextureEntry& entry, const std::string& igb,
                                             const std::string& image, const WaitNotice& waiting);

// A Compile writes the BMP's texels over the block in the IGB file: lists the block in the
// plan and gives the route.
[[nodiscard]] std::unique_ptr<ImageRoute> argb_compile_route(const TextureEntry& entry,
                                                             TransferPlan& plan);
