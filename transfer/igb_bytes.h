#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_stream.h"
#include "table/texture_entry.h"
#include "transfer/run_mode.h"
#include "transfer/transfer_plan.h"

// A block's bytes as the IGB file holds them now, for the transfers that work on texels.
// Bytes past the file's end read as zeros (the length checks refuse a block that reaches
// there before any write). False on a failed read.
[[nodiscard]] bool read_igb_block(FileStream& igb, std::uint64_t igb_size,
                                  const TextureBlock& block, std::vector<unsigned char>& bytes);

// The blocks of the line's texture in the IGB file, whatever its format: all that a Compile
// writes, or what a Decompile reads.
[[nodiscard]] std::vector<TextureBlock> texture_blocks(const TextureEntry& entry,
                                                       RunMode mode = RunMode::Compile);
