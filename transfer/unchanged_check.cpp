/*
 * Walks a checked transfer's copies and compares the bytes each would write with those at the same
 * offset in the IGB file, stopping at the first difference or failed read. Two pieces are in
 * memory at once: the wanted one, in the caller's buffer or in place, and the held one, in a
 * vector shared by all copies. False has two meanings, told apart by whether `fault` was set.
 */
#include "transfer/unchanged_check.h"

#include <cstring>
#include <vector>

namespace {

enum class Comparison { Same, Differs, ReadFailed };

// One copy's bytes, reordered as the copy would write them, against the IGB file's.
Comparison compare_copy(const Copy& copy, FileStream& igb, CopyBuffer& buffer,
                        std::vector<unsigned char>& held, Source*& failed) {
    // A copy of zero bytes skips the loop and counts as the same.
    for (std::uint64_t done = 0; done < copy.count;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(copy.count - done, held.size()));
        const unsigned char* wanted = copy.bytes != nullptr ? copy.bytes + done : buffer.data;
        if (copy.bytes == nullptr) {
            if (stream_read(copy.source->stream, copy.from + done, buffer.data, piece) != piece) {
                failed = copy.source;
                return Comparison::ReadFailed;
            }
            if (copy.order == TexelOrder::Swapped) {
                // Groups of four are counted from the start of each piece, so the piece size has
                // to be a multiple of four to keep them aligned with the copy.
                for (std::size_t i = 0; i + 4 <= piece; i += 4) swap_texel_bytes(buffer.data + i);
            }
        }
        if (stream_read(igb, copy.to + done, held.data(), piece) != piece) {
            // The IGB file ends before the block: writing it would change the file.
            if (!igb.failed) return Comparison::Differs;
            // Null tells the caller that the IGB file's read failed, not a source's.
            failed = nullptr;
            return Comparison::ReadFailed;
        }
        if (std::memcmp(wanted, held.data(), piece) != 0) return Comparison::Differs;
        done += piece;
    }
    return Comparison::Same;
}

}  // namespace

bool igb_holds_every_copy(CheckedTransfer& checked, CopyBuffer& buffer,
                          std::optional<TransferFault>& fault) {
    FileStream& igb = checked.patch_target;
    if (igb.failed || checked.igb.name == nullptr) return false;  // a file this run creates
    std::vector<unsigned char> held(kCopyBufferBytes);
    for (const Copy& copy : checked.copies) {
        Source* failed = nullptr;
        switch (compare_copy(copy, igb, buffer, held, failed)) {
            case Comparison::Same:
                continue;
            case Comparison::Differs:
                return false;
            case Comparison::ReadFailed:
                fault = failed != nullptr ? fault_of(TransferFaultKind::CouldNotRead, *failed->name,
                                                     failed->stream.error)
                                          : fault_of(TransferFaultKind::CouldNotRead,
                                                     *checked.igb.name, igb.error);
                return false;
        }
    }
    // Reached with no copies too: nothing to write means nothing would change.
    return true;
}
