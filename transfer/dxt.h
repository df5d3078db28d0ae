#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/image_route.h"
#include "transfer/transfer_plan.h"
#include "transfer/wait_notice.h"

// A DDS file as these transfers see it: a header, then the mipmap levels largest first,
// each right after the one before. The header is 128 bytes (the "DDS " signature and the
// 124-byte header), or 148 with the DX10 extension, and is checked against the line.

// The blocks of the texture: level 0 for a Decompile; for a Compile every listed level, each
// from its place in the DDS file's chain.
[[nodiscard]] std::vector<TextureBlock> dxt_blocks(const TextureEntry& entry, RunMode mode);

// Whether the line lists a mipmap chain as a DDS file holds it: level 0, then each level
// with both sides of the one before halved (a side stays at 1), each right after the one
// before in the DDS file. Its Decompile writes every level, so that the DDS file compiles
// back unchanged.
[[nodiscard]] bool lists_whole_chain(const TextureEntry& entry);

// Writes level 0 out of the IGB file as a new DDS file behind the template's header; a line
// that lists a whole chain gets every level, and a header that declares them.
[[nodiscard]] TransferOutcome decompile_dxt(const TextureEntry& entry, const std::string& igb,
                                            const std::string& image, const WaitNotice& waiting);

// A Compile writes every listed level of the DDS file over its place in the IGB file. A later
// level's width says which level of the DDS file's chain it takes. Lists the blocks in the
// plan and gives the route.
[[nodiscard]] std::unique_ptr<ImageRoute> dxt_compile_route(const TextureEntry& entry,
                                                            TransferPlan& plan);
