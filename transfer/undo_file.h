#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "transfer/copy_block.h"
#include "transfer/transfer_fault.h"
#include "transfer/wait_notice.h"

// A Compile's way back: before its first write to an IGB file it keeps the bytes that it
// will overwrite, their offsets and the file's old length in IGB.texmonger-undo beside it,
// flushed, and removes that file once the IGB file is flushed. A run that was killed, or a
// power cut, leaves the undo file, and the next run on that IGB file puts the old bytes
// back before it does anything else.
//
// The file: "TMUNDO1\n", the old length, the number of ranges, each range's offset,
// length and bytes (numbers as 8 bytes, least significant first), then a checksum of all
// that. It is written under a temporary name and moved into place, so a run stopped while
// writing it leaves no undo file that looks damaged.

[[nodiscard]] std::string undo_file_name(const std::string& igb);

// Writes the undo file for patching `ranges` of the open IGB file of `old_length` bytes.
// A fault names the undo file; the IGB file is not touched.
[[nodiscard]] std::optional<TransferFault> write_undo_file(const std::string& igb,
                                                           FileStream& igb_stream,
                                                           std::uint64_t old_length,
                                                           const std::vector<ByteRange>& ranges,
                                                           CopyBuffer& buffer);

// Removes the undo file (named by undo_file_name) once the patch is on the disk, and
// flushes its folder, allocating nothing. False when it is still there, since it would
// take the new bytes back.
[[nodiscard]] bool remove_undo_file(const std::string& undo_name);

enum class Recovery {
    None,      // no undo file
    Restored,  // the old bytes are back, flushed, and the undo file is gone
    Damaged,   // its checksum failed: it is left as it is, and the IGB file too
    Failed,    // the old bytes could not all be written back: the undo file stays
};

// Puts the old bytes that an undo file keeps back into the open (and locked) IGB file.
[[nodiscard]] Recovery restore_from_undo(const std::string& igb, FileStream& igb_stream,
                                         CopyBuffer& buffer);

// What a run does first: when the IGB file has an undo file, it locks the IGB file (waiting
// for a run that holds it, whose own undo file it may be) and restores it. `fault` is set
// when the IGB file could not be opened or locked for that.
[[nodiscard]] Recovery recover_igb(const std::string& igb, std::optional<TransferFault>& fault,
                                   const WaitNotice& waiting);
