#pragma once

#include <memory>
#include <string>
#include <vector>

#include "table/texture_entry.h"
#include "transfer/image_route.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// A 24-bit BI_RGB BMP file as these transfers see it: a header, then 3 bytes per texel, B,
// G, R, in the IGB block's order, each row padded to a multiple of 4 bytes. The IGB file
// holds the same rows without padding. Rows are never flipped.

// The texture's rows, each from its place in the IGB file to its place in the BMP; for a
// Decompile, each row's padding after it too.
[[nodiscard]] std::vector<TextureBlock> bgr_blocks(const TextureEntry& entry, RunMode mode);

// Writes the texels out of the IGB file as a new BMP behind the template's header.
[[nodiscard]] TransferOutcome decompile_bgr(const TextureEntry& entry, const std::string& igb,
                                            const std::string& image, const WaitNotice& waiting);

// A Compile writes the BMP's texels over the block in the IGB file, leaving its rows'
// padding: lists the rows in the plan and gives the route.
[[nodiscard]] std::unique_ptr<ImageRoute> bgr_compile_route(const TextureEntry& entry,
                                                            TransferPlan& plan);
