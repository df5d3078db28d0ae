#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "transfer/checked_transfer.h"
#include "transfer/compile_job.h"
#include "transfer/transfer_fault.h"
#include "transfer/wait_notice.h"

// A run over every line compiles the lines of one IGB file together: one open and one lock
// for all of them, every line checked before the first write, one undo file for all that
// they change, the lines written whole in cfg order, and one flush at the end. Only then
// are they done.
//
// A line that its checks refuse fails alone. A write fault puts the file's old bytes back
// from the undo file and stops every line that was not done: the file is as it was, or, when
// the old bytes could not go back, the faulting line says that it may be partly patched.
// An interrupt (held by the caller) is noted between lines: the line being written runs to
// its end, the lines written are flushed and done, and the rest are not begun.
//
// Lines whose blocks overlap an earlier line's are written after it, with their own undo
// file and flush, so that each line's checks see the bytes that the lines before it left;
// so are lines past the 256th, as every checked line keeps its image open until it is
// written.

enum class GroupStep {
    Waiting,    // not begun: not yet checked, or an interrupt came before it was written
    Checked,    // checked, and waits for its write
    Written,    // written, and waits for the flush
    Patched,    // written and on the disk: done
    Unchanged,  // the IGB file held every byte already, and nothing was written: done
    Failed,   // its own fault (outcome.fault): a refusal, or the write fault that stopped the file
    Stopped,  // not done, as the write fault of another line stopped the file
};

struct GroupLine {
    std::unique_ptr<CompileJob> job;
    CheckedTransfer checked;
    TransferOutcome outcome;
    GroupStep step = GroupStep::Waiting;  // Failed beforehand: the line is not tried
    bool wrote = false;  // its bytes went into the file, which a fault may have taken back
};

struct IgbGroup {
    std::string igb;
    WaitNotice waiting;  // told of a wait for the IGB file's lock
    // Told of each line once its checks are done, before the first write: the caller makes
    // there the texts that it prints once the line is done, so that nothing after the last
    // write allocates.
    std::function<void(const GroupLine&)> on_checked;
    std::vector<std::unique_ptr<GroupLine>> lines;  // in cfg order
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // After a write fault: the line whose fault stopped the file, and whether the file may be
    // partly patched now.
    std::size_t fault_line = kNone;
    bool partly_patched = false;
    // The line that was checked or written last when an interrupt came; kNone without one.
    std::size_t interrupted_at = kNone;
};

// Locks group.igb, then checks and writes the lines that wait. A fault that every line of
// the file meets before its checks (the IGB file missing, read-only, or held by another
// program past the wait) is returned, and no line was begun.
[[nodiscard]] std::optional<TransferFault> compile_group(IgbGroup& group);
