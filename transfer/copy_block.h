#pragma once

#include <cstdint>

#include "transfer/file_stream.h"

enum class TexelOrder { Kept, Swapped };
enum class CopyOutcome { Copied, ReadFailed, WriteFailed };

// Moves `count` bytes from `in` at `in_position` to `out` at `out_position`, piece by piece
// through one fixed-size buffer, so memory does not grow with the block. A byte is written
// only after it was read; a short read stops the copy with ReadFailed. With Swapped, the
// bytes of every 4-byte texel are reordered on the way (see swap_texel_bytes).
[[nodiscard]] CopyOutcome copy_block(FileStream& in, std::uint64_t in_position, FileStream& out,
                                     std::uint64_t out_position, std::uint64_t count,
                                     TexelOrder order = TexelOrder::Kept);
