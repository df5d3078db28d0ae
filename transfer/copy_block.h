#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/file_stream.h"

// The order of the bytes in every 4-byte texel on the way through a copy: kept, or with
// bytes 0 and 1, and bytes 2 and 3, changing places (swap_texel_bytes).
enum class TexelOrder { Kept, Swapped };

// Whether a copy stops at its next piece once an interrupt has arrived (a new image, which
// is then thrown away), or runs to its end (a patch, which must not stop halfway).
enum class OnInterrupt { Finish, Stop };

enum class CopyOutcome { Copied, ReadFailed, WriteFailed, Interrupted };

// The bytes that a CopyBuffer holds.
inline constexpr std::size_t kCopyBufferBytes = std::size_t{1} << 20;

// The one buffer that every copy of a transfer goes through, allocated before the first
// write so that running out of memory cannot stop a transfer halfway.
struct CopyBuffer {
    CopyBuffer();
    ~CopyBuffer();
    CopyBuffer(const CopyBuffer&) = delete;
    CopyBuffer& operator=(const CopyBuffer&) = delete;
    unsigned char* data;
};

// Reorders one texel's bytes. The same permutation serves both directions, since applying
// it twice gives the bytes back.
void swap_texel_bytes(unsigned char* texel);

// Writes `count` bytes from memory to `out` at `out_position`, piece by piece as copy_block
// does, and stops at the same places for an interrupt.
[[nodiscard]] CopyOutcome copy_bytes(const unsigned char* bytes, FileStream& out,
                                     std::uint64_t out_position, std::uint64_t count,
                                     OnInterrupt on_interrupt, std::uint64_t& written);

// Moves `count` bytes from `in` at `in_position` to `out` at `out_position`, piece by piece
// through `buffer`, so memory does not grow with the block. A byte is written only after it
// was read; a short read stops the copy with ReadFailed. `written` is raised by every byte
// written, whatever the outcome.
// `order` Swapped turns each 4-byte texel with swap_texel_bytes on the way.
[[nodiscard]] CopyOutcome copy_block(FileStream& in, std::uint64_t in_position, FileStream& out,
                                     std::uint64_t out_position, std::uint64_t count,
                                     CopyBuffer& buffer, TexelOrder order, OnInterrupt on_interrupt,
                                     std::uint64_t& written);
