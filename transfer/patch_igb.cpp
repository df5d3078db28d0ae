#include "transfer/patch_igb.h"

#include "platform/interrupts.h"
#include "platform/paths.h"
#include "transfer/undo_file.h"

namespace {

// Owns the growth of the IGB file, or its creation: undone unless the patch finished.
struct IgbGrowth {
    FileStream& stream;
    const std::string& name;
    std::uint64_t old_length;
    bool created;
    bool grown = false;
    bool finished = false;  // the patch completed: there is nothing to undo
    bool undone = false;
    bool cut_failed = false;
    void undo() {
        if (finished || undone) return;
        undone = true;
        if (grown && !created && !set_length(stream, old_length)) cut_failed = true;
        (void)close_stream(stream);
        if (created) remove_file(name);  // it did not exist before this run
    }
    // After undo: whether the file still differs from what it was before the run, given
    // that `written` bytes had been patched. A file this run created is gone again.
    bool left_changed(std::uint64_t written) const {
        return !created && (written != 0 || cut_failed);
    }
    ~IgbGrowth() { undo(); }
};

// The parts of the blocks that lie past the IGB file's end: only they need disk space,
// and the gaps before them stay holes, as they are never written.
std::vector<ByteRange> ranges_past(const CheckedTransfer& checked, std::uint64_t old_length) {
    std::vector<ByteRange> ranges;
    for (const Copy& copy : checked.copies) {
        const std::uint64_t end = copy.to + copy.count;
        if (copy.count != 0 && end > old_length) {
            ranges.push_back({std::max(copy.to, old_length), end});
        }
    }
    return ranges;
}

}  // namespace

TransferFault igb_open_fault(const TransferPlan& plan, bool created, int error) {
    FileStream reading = created ? FileStream{} : open_for_reading(plan.igb);
    const bool readable = !reading.failed;
    (void)close_stream(reading);
    return fault_of(readable ? TransferFaultKind::CouldNotWrite : TransferFaultKind::CouldNotOpen,
                    plan.igb, error);
}

bool put_old_bytes_back(const std::string& igb, CopyBuffer& buffer) {
    // Through an open of its own: the patch's stream stays failed after its fault. The
    // patch's lock is still held.
    FileStream again = open_for_patching(igb);
    const bool restored = restore_from_undo(igb, again, buffer) == Recovery::Restored;
    (void)close_stream(again);
    return restored;
}

std::optional<TransferFault> patch_igb(const TransferPlan& plan, CheckedTransfer& checked,
                                       CopyBuffer& buffer) {
    const bool locked = !checked.patch_target.failed;
    const PathKind kind = locked ? PathKind::Regular : path_kind(plan.igb);
    if (kind == PathKind::Other) {
        return fault_of(TransferFaultKind::CouldNotOpen, plan.igb);
    }
    const bool created = kind == PathKind::Missing;
    hold_interrupts();  // creating the IGB file is a write
    FileStream target = locked    ? checked.patch_target
                        : created ? create_for_patching(plan.igb)
                                  : open_for_patching(plan.igb);
    checked.patch_target = FileStream{};  // the patch owns it now
    std::uint64_t old_length = 0;
    if (!regular_file_size(target, old_length)) {
        const int error = target.error;
        const bool made = created && !target.failed;  // close_stream marks it failed
        (void)close_stream(target);
        if (made) remove_file(plan.igb);
        return igb_open_fault(plan, created, error);
    }
    IgbGrowth growth{target, plan.igb, old_length, created};
    // A file that was here keeps its old bytes beside it until the patch is on the disk, so
    // that a kill or a power cut halfway can be undone by the next run.
    const bool kept = !created;
    const std::vector<ByteRange> ranges = ranges_past(checked, old_length);
    std::vector<ByteRange> patched;
    for (const Copy& copy : checked.copies) {
        if (copy.count != 0) patched.push_back({copy.to, copy.to + copy.count});
    }
    UndoGuard undo{undo_file_name(plan.igb)};
    if (kept) {
        if (std::optional<TransferFault> fault =
                write_undo_file(plan.igb, target, old_length, patched, buffer)) {
            return fault;
        }
        undo.armed = true;
    }
    growth.grown = !ranges.empty();
    if (growth.grown && !reserve_ranges(target, old_length, ranges)) {
        const int error = target.error;
        growth.undo();
        undo.armed = kept && !growth.cut_failed;  // the old length is back: nothing to undo
        std::optional<TransferFault> fault =
            fault_of(TransferFaultKind::CouldNotWrite, plan.igb, error);
        if (growth.left_changed(0)) note_partly_written(fault, plan);
        return fault;
    }
    CopyRun run{target, buffer, OnInterrupt::Finish};
    undo.run = &run;
    std::optional<TransferFault> fault = copy_all(plan, checked, run);
    // On the disk before "Compiled" is printed.
    if (!fault && !flush_stream(target)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.igb, target.error);
    }
    if (!fault) {
        growth.finished = true;
        // On the disk: the old bytes are no longer needed, and must not come back.
        undo.armed = false;
        // A fault when it stays, since it would take the new bytes back; its name was made
        // beforehand, so this allocates nothing unless the removal failed.
        if (kept && !remove_undo_file(undo.name)) {
            fault = fault_of(TransferFaultKind::CouldNotWrite, undo.name);
        }
        if (!close_stream(target)) {
            fault = fault_of(TransferFaultKind::CouldNotWrite, plan.igb, target.error);
            if (created) {
                remove_file(plan.igb);  // it did not exist before this run
            } else {
                note_partly_written(fault, plan);
            }
        }
        return fault;
    }
    // The old bytes go back at once where they can; where they cannot, the undo file stays
    // for the next run.
    bool restored = false;
    if (kept && run.written != 0) restored = put_old_bytes_back(plan.igb, buffer);
    growth.undo();
    undo.armed = kept && run.written == 0 && !growth.cut_failed;
    if (!restored && growth.left_changed(run.written)) {
        note_partly_written(fault, plan);
        fault->undo_kept = kept && path_kind(undo_file_name(plan.igb)) != PathKind::Missing;
    }
    return fault;
}
