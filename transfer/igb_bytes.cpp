/*
 * Reads one texture block out of an IGB file, and lists a line's blocks through the transfer that
 * its format's mover calls for.
 */
#include "transfer/igb_bytes.h"

#include <algorithm>

#include "transfer/argb.h"
#include "transfer/dxt.h"
#include "transfer/ps2.h"

bool read_igb_block(FileStream& igb, std::uint64_t igb_size, const TextureBlock& block,
                    std::vector<unsigned char>& bytes) {
    bytes.assign(static_cast<std::size_t>(block.count), 0);
    if (block.igb_offset >= igb_size) return true;
    // Only the part inside the file is read: a block of 100 bytes at offset 950 of a 1000-byte
    // file takes 50 bytes and keeps 50 zeros.
    const auto held =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.count, igb_size - block.igb_offset));
    return stream_read(igb, block.igb_offset, bytes.data(), held) == held;
}

std::vector<TextureBlock> texture_blocks(const TextureEntry& entry, RunMode mode) {
    switch (traits_of(entry.format).moves) {
        case BlockMover::Ps2:
            return ps2_blocks(entry);
        case BlockMover::Argb:
        case BlockMover::Bgr:
            return argb_blocks(entry);
        case BlockMover::Dxt:
            break;
    }
    return dxt_blocks(entry, mode);
}
