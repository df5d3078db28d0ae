/*
 * Keeps the bytes a patch is about to overwrite, and puts them back if the patch did not finish.
 * Writing goes through a temporary file: header, the ranges cut to the old length, then a
 * checksum, flushed and moved into place. Recovery takes the lock on the IGB file, reads the whole
 * undo file against its checksum, and only then reads it again to write the bytes back. The undo
 * file is removed last, after the IGB file is flushed, so a recovery that is cut short can be run
 * again from the start.
 */
#include "transfer/undo_file.h"

#include <algorithm>
#include <cstring>

#include "platform/paths.h"
#include "transfer/checked_transfer.h"
#include "transfer/wait_for_file.h"

namespace {

constexpr char kMagic[8] = {'T', 'M', 'U', 'N', 'D', 'O', '1', '\n'};
constexpr std::uint64_t kHeaderBytes = 24;  // the magic, the old length, the range count
constexpr std::uint64_t kRangeBytes = 16;   // a range's offset and length
constexpr std::uint64_t kSumBytes = 8;

// Enough to tell a whole undo file from a torn or altered one, at the speed of the disk:
// four lanes of 64-bit multiply-and-mix over 8-byte words, folded at the end. It depends on
// how the bytes are cut into pieces, so the writer and the reader add the same pieces (the
// header, each range's numbers, its bytes by the copy buffer's size) in the same order.
struct Checksum {
    std::uint64_t lanes[4] = {0xCBF29CE484222325ULL, 0x84222325CBF29CE4ULL, 0x9E3779B97F4A7C15ULL,
                              0xC2B2AE3D27D4EB4FULL};
    std::uint64_t tail = 0;  // bytes that do not fill a word, and the count
    // Each step can be reversed (the multiplier is odd), so two different words put into the same
    // lane value give different results. Multiplying carries bits only upward; the shift brings
    // high ones down again.
    static std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
        lane = (lane ^ word) * 0x100000001B3ULL;
        return lane ^ (lane >> 29);
    }
    void add(const unsigned char* bytes, std::size_t count) {
        std::size_t i = 0;
        // With 40 bytes, one round feeds 32 into the four lanes, the last 8 go into `tail` one by
        // one, and then the count 40. The 24-byte header fills no round and goes wholly into
        // `tail`.
        for (; i + 32 <= count; i += 32) {
            for (std::size_t lane = 0; lane < 4; ++lane) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + i + 8 * lane, 8);
                lanes[lane] = mix(lanes[lane], word);
            }
        }
        for (; i < count; ++i) tail = mix(tail, bytes[i]);
        tail = mix(tail, count);
    }
    [[nodiscard]] std::uint64_t value() const {
        std::uint64_t folded = tail;
        for (const std::uint64_t lane : lanes) folded = mix(folded, lane);
        return folded;
    }
};

// Shifts rather than a memory copy, so the layout is the same on any machine: 0x0102 is stored as
// 02 01 and six zero bytes.
void put_number(unsigned char* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Undoes put_number: starting from the last byte, each step moves what was read so far up by eight
// bits.
std::uint64_t number_at(const unsigned char* at) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The undo file's bytes as they are written, summed on the way.
struct UndoWriter {
    FileStream& stream;
    std::uint64_t at = 0;
    Checksum sum;
    // `summed` is false just for the checksum itself, which cannot cover its own bytes. A short
    // write counts as a failure and leaves `at` and `sum` as they were.
    bool put(const unsigned char* bytes, std::size_t count, bool summed = true) {
        if (stream_write(stream, at, bytes, count) != count) return false;
        if (summed) sum.add(bytes, count);
        at += count;
        return true;
    }
    bool put_numbers(std::uint64_t a, std::uint64_t b) {
        unsigned char bytes[16];
        put_number(bytes, a);
        put_number(bytes + 8, b);
        return put(bytes, sizeof bytes);
    }
};

// The parts of the ranges that the IGB file holds now: the rest is growth, which the old
// length undoes.
std::vector<ByteRange> held_parts(const std::vector<ByteRange>& ranges, std::uint64_t length) {
    std::vector<ByteRange> held;
    for (const ByteRange& range : ranges) {
        // With a length of 100, the range 80 to 120 is kept as 80 to 100, while 120 to 140 is
        // dropped, as is an empty range.
        if (range.from < std::min(range.to, length))
            held.push_back({range.from, std::min(range.to, length)});
    }
    return held;
}

// Has to run before the patch's first write, since it reads the old bytes from the IGB file
// itself. A failed read names the IGB file, a failed write the undo file.
std::optional<TransferFault> write_ranges(FileStream& igb_stream, const std::string& igb,
                                          const std::vector<ByteRange>& held, UndoWriter& writer,
                                          CopyBuffer& buffer) {
    const std::string name = undo_file_name(igb);
    for (const ByteRange& range : held) {
        if (!writer.put_numbers(range.from, range.to - range.from)) {
            return fault_of(TransferFaultKind::CouldNotWrite, name, writer.stream.error);
        }
        for (std::uint64_t at = range.from; at < range.to;) {
            // check_undo cuts a range by this same size; changing it in one place alone would make
            // whole undo files fail their checksum.
            const auto piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(range.to - at, kCopyBufferBytes));
            if (stream_read(igb_stream, at, buffer.data, piece) != piece) {
                return fault_of(TransferFaultKind::CouldNotRead, igb, igb_stream.error);
            }
            if (!writer.put(buffer.data, piece)) {
                return fault_of(TransferFaultKind::CouldNotWrite, name, writer.stream.error);
            }
            at += piece;
        }
    }
    return std::nullopt;
}

// Reads the undo file through once: whether it is whole, by its checksum.
Recovery check_undo(FileStream& undo, std::uint64_t size, CopyBuffer& buffer) {
    unsigned char header[kHeaderBytes];
    // The smallest undo file, with no ranges, has 24 + 8 = 32 bytes. This also keeps the
    // subtraction for `end` from wrapping.
    if (size < kHeaderBytes + kSumBytes) return Recovery::Damaged;
    if (stream_read(undo, 0, header, sizeof header) != sizeof header) return Recovery::Failed;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return Recovery::Damaged;
    Checksum sum;
    sum.add(header, sizeof header);
    const std::uint64_t end = size - kSumBytes;
    std::uint64_t at = kHeaderBytes;
    // The count is not yet proven by the checksum, but a wild one cannot run on: each range takes
    // at least 16 bytes, so the loop soon reaches `end`.
    for (std::uint64_t i = 0; i < number_at(header + 16); ++i) {
        unsigned char range[kRangeBytes];
        if (end - at < kRangeBytes) return Recovery::Damaged;
        if (stream_read(undo, at, range, sizeof range) != sizeof range) return Recovery::Failed;
        sum.add(range, sizeof range);
        at += kRangeBytes;
        const std::uint64_t length = number_at(range + 8);
        // Compared with the room left instead of adding to `at`, because a damaged length near the
        // 64-bit limit would wrap the sum. So `at` stays at or below `end`.
        if (length > end - at) return Recovery::Damaged;
        for (std::uint64_t done = 0; done < length;) {
            const auto piece =
                static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kCopyBufferBytes));
            if (stream_read(undo, at + done, buffer.data, piece) != piece) return Recovery::Failed;
            sum.add(buffer.data, piece);
            done += piece;
        }
        at += length;
    }
    unsigned char stored[kSumBytes];
    // Bytes left between the last range and the checksum mean that the count does not match the
    // file.
    if (at != end) return Recovery::Damaged;
    if (stream_read(undo, end, stored, sizeof stored) != sizeof stored) return Recovery::Failed;
    return number_at(stored) == sum.value() ? Recovery::Restored : Recovery::Damaged;
}

// Relies on check_undo having passed, so it does not check counts and lengths against the file's
// size again. Stopping halfway does no lasting harm: the undo file is still there, and a second
// pass writes the same old bytes.
Recovery put_back(FileStream& undo, FileStream& igb_stream, CopyBuffer& buffer) {
    unsigned char header[kHeaderBytes];
    if (stream_read(undo, 0, header, sizeof header) != sizeof header) return Recovery::Failed;
    std::uint64_t at = kHeaderBytes;
    for (std::uint64_t i = 0; i < number_at(header + 16); ++i) {
        unsigned char range[kRangeBytes];
        if (stream_read(undo, at, range, sizeof range) != sizeof range) return Recovery::Failed;
        const std::uint64_t length = number_at(range + 8);
        std::uint64_t written = 0;
        // The first range's numbers are at 24 and its bytes at 40. They were saved as they lay in
        // the IGB file, so their order is kept.
        if (copy_block(undo, at + kRangeBytes, igb_stream, number_at(range), length, buffer,
                       TexelOrder::Kept, OnInterrupt::Finish, written) != CopyOutcome::Copied) {
            return Recovery::Failed;
        }
        at += kRangeBytes + length;
    }
    const std::uint64_t old_length = number_at(header + 8);
    std::uint64_t length = 0;
    // Growth is cut off only when the file is now longer than before. The flush comes last, so
    // that it covers both the bytes and the length before the caller removes the undo file.
    if (!regular_file_size(igb_stream, length) ||
        (length > old_length && !set_length(igb_stream, old_length)) || !flush_stream(igb_stream)) {
        return Recovery::Failed;
    }
    return Recovery::Restored;
}

}  // namespace

std::string undo_file_name(const std::string& igb) { return igb + ".texmonger-undo"; }

std::optional<TransferFault> write_undo_file(const std::string& igb, FileStream& igb_stream,
                                             std::uint64_t old_length,
                                             const std::vector<ByteRange>& ranges,
                                             CopyBuffer& buffer) {
    const std::string name = undo_file_name(igb);
    // Done first because the header, written before any range, needs the count of the ranges that
    // remain.
    const std::vector<ByteRange> held = held_parts(ranges, old_length);
    // Removed unless it was moved into place, whichever way this ends (an exception too).
    struct Temporary {
        std::string name;
        FileStream stream;
        bool settled = false;
        ~Temporary() {
            if (settled) return;
            (void)close_stream(stream);
            remove_file(name);
        }
    } temporary;
    temporary.stream = create_beside(name, temporary.name);
    FileStream& stream = temporary.stream;
    if (stream.failed) {
        // No file was made, so the destructor has nothing to close or remove.
        temporary.settled = true;
        return fault_of(TransferFaultKind::CouldNotWrite, name, stream.error);
    }
    UndoWriter writer{stream, 0, Checksum{}};
    unsigned char header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    put_number(header + 8, old_length);
    put_number(header + 16, held.size());
    std::optional<TransferFault> fault;
    if (!writer.put(header, sizeof header)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, name, stream.error);
    }
    if (!fault) fault = write_ranges(igb_stream, igb, held, writer, buffer);
    unsigned char sum[kSumBytes];
    // Taken after the header and all ranges have been added. After a fault the value is of no use,
    // and the next line does not write it.
    put_number(sum, writer.sum.value());
    // Flushed before the move, so that the final name does not come to stand for contents that a
    // power cut could still lose.
    if (!fault && (!writer.put(sum, sizeof sum, false) || !flush_stream(stream))) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, name, stream.error);
    }
    ReplaceNotes notes;
    temporary.settled = true;  // moved into place, or removed, by finish_beside
    // Called after a fault too, with false, so that the temporary file goes away; the first fault
    // is then the one reported.
    if (!finish_beside(stream, temporary.name, name, !fault, &notes) && !fault) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, name, notes.error);
    }
    // Makes the new name itself last through a power cut, which matters before the caller starts
    // to overwrite the IGB file.
    if (!fault) flush_folder_of(name);
    return fault;
}

bool remove_undo_file(const std::string& undo_name) {
    remove_file(undo_name);
    flush_folder_of(undo_name);
    // Judged by looking for the name afterwards, so a file that was already gone counts as
    // success.
    return path_kind(undo_name) == PathKind::Missing;
}

Recovery restore_from_undo(const std::string& igb, FileStream& igb_stream, CopyBuffer& buffer) {
    const std::string name = undo_file_name(igb);
    FileStream undo = open_for_reading(name);
    std::uint64_t size = 0;
    // Also fails when the undo file could not be opened, so the name is looked up to tell a
    // missing file from one that cannot be read.
    if (!regular_file_size(undo, size)) {
        const bool missing = path_kind(name) == PathKind::Missing;
        (void)close_stream(undo);
        return missing ? Recovery::None : Recovery::Failed;
    }
    Recovery recovery = check_undo(undo, size, buffer);
    // The IGB file is first written to here, after the whole undo file has passed its check.
    if (recovery == Recovery::Restored) recovery = put_back(undo, igb_stream, buffer);
    (void)close_stream(undo);
    // An undo file that stays would be applied again by a later run, over whatever was written
    // since, so this counts as Failed although the old bytes are back.
    if (recovery == Recovery::Restored && !remove_undo_file(name)) recovery = Recovery::Failed;
    return recovery;
}

Recovery recover_igb(const std::string& igb, std::optional<TransferFault>& fault,
                     const WaitNotice& waiting) {
    // A look without the lock, so that the usual run with nothing to recover neither opens the IGB
    // file nor waits for it.
    if (path_kind(undo_file_name(igb)) == PathKind::Missing) return Recovery::None;
    FileStream stream;
    fault = open_and_lock(igb, open_for_patching, LockKind::Exclusive, stream, waiting);
    // open_and_lock gives no fault for an open that failed for a reason other than the file being
    // in use, so that case is turned into one here.
    if (!fault && stream.failed)
        fault = fault_of(TransferFaultKind::CouldNotOpen, igb, stream.error);
    if (fault) return Recovery::Failed;
    // The run that held it may have finished, and taken its undo file away.
    Recovery recovery = Recovery::None;
    // Looked up again now that the lock is held. Failed from restore_from_undo leaves `fault`
    // unset, so callers have to check the returned value as well.
    if (path_kind(undo_file_name(igb)) != PathKind::Missing) {
        CopyBuffer buffer;
        recovery = restore_from_undo(igb, stream, buffer);
    }
    (void)close_stream(stream);
    return recovery;
}
