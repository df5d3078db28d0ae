#include "transfer/patch_group.h"

#include <iterator>
#include <map>

#include "platform/interrupts.h"
#include "platform/paths.h"
#include "transfer/patch_igb.h"
#include "transfer/run_transfer.h"
#include "transfer/unchanged_check.h"

namespace {

constexpr std::size_t kMostBatchLines = 256;

// Hands the group's one stream to a line for its checks, and takes it back: it has one
// holder at a time, since it keeps the position that its handle stands at.
struct Lent {
    FileStream& home;
    FileStream& line;
    Lent(FileStream& group_stream, FileStream& line_stream)
        : home(group_stream), line(line_stream) {
        line = home;
        home = FileStream{};
    }
    ~Lent() {
        home = line;
        line = FileStream{};
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;
};

// Lines checked and waiting to be written together, and the bytes that they may touch.
struct Batch {
    std::vector<GroupLine*> lines;
    std::map<std::uint64_t, std::uint64_t> ranges;  // from -> to, apart from each other

    [[nodiscard]] bool overlaps(const TransferPlan& plan) const {
        for (const TextureBlock& block : plan.blocks) {
            if (block.count == 0) continue;
            const auto after = ranges.upper_bound(block.igb_offset);
            if (after != ranges.end() && after->first < block.igb_offset + block.count) {
                return true;
            }
            if (after != ranges.begin() && std::prev(after)->second > block.igb_offset) {
                return true;
            }
        }
        return false;
    }
    void add(GroupLine& line) {
        lines.push_back(&line);
        for (const TextureBlock& block : line.job->plan.blocks) {
            if (block.count == 0) continue;
            std::uint64_t from = block.igb_offset;
            std::uint64_t to = from + block.count;
            auto at = ranges.upper_bound(from);
            if (at != ranges.begin() && std::prev(at)->second >= from) {
                --at;
                from = at->first;
                to = std::max(to, at->second);
                at = ranges.erase(at);
            }
            while (at != ranges.end() && at->first <= to) {
                to = std::max(to, at->second);
                at = ranges.erase(at);
            }
            ranges.emplace(from, to);
        }
    }
};

// A line that its checks or its write are done with closes its image and drops its route's
// bytes: a group may hold more lines than files can be open at once.
void let_go(GroupLine& line) {
    (void)close_stream(line.checked.header_file.stream);
    (void)close_stream(line.checked.igb.stream);
    line.checked.copies.clear();
    line.job->route.reset();
}

// The file that the group patches, open and locked from before the first check to the end.
struct GroupFile {
    FileStream& stream;
    std::uint64_t length;
};

void check_line(const IgbGroup& group, GroupLine& line, GroupFile& file, CopyBuffer& buffer) {
    const TransferPlan& plan = line.job->plan;
    CheckedTransfer& checked = line.checked;
    checked.igb.name = &plan.igb;
    checked.igb.size = file.length;
    std::optional<TransferFault> fault;
    bool unchanged = false;
    {
        const Lent lent(file.stream, checked.patch_target);
        fault = check_locked(plan, *line.job->route, checked);
        if (!fault) unchanged = igb_holds_every_copy(checked, buffer, fault);
    }
    line.outcome.warnings = line.job->route->warnings;
    line.outcome.unchanged = unchanged && !fault;
    line.outcome.fault = std::move(fault);
    line.step = line.outcome.fault ? GroupStep::Failed
                : unchanged        ? GroupStep::Unchanged
                                   : GroupStep::Checked;
    if (group.on_checked) group.on_checked(line);
    if (line.step != GroupStep::Checked) let_go(line);
}

// A write fault at `at` stops the file: every line that is not done is stopped with it.
void stop_file(IgbGroup& group, GroupLine& at, std::optional<TransferFault> fault, bool partly) {
    at.outcome.fault = std::move(fault);
    at.step = GroupStep::Failed;
    for (std::size_t i = 0; i < group.lines.size(); ++i) {
        GroupLine& line = *group.lines[i];
        if (&line == &at) {
            group.fault_line = i;
        } else if (line.step == GroupStep::Waiting || line.step == GroupStep::Checked ||
                   line.step == GroupStep::Written) {
            line.step = GroupStep::Stopped;
        }
    }
    group.partly_patched = partly;
}

std::vector<ByteRange> written_ranges(const Batch& batch) {
    std::vector<ByteRange> ranges;
    for (const GroupLine* line : batch.lines) {
        for (const Copy& copy : line->checked.copies) {
            if (copy.count != 0) ranges.push_back({copy.to, copy.to + copy.count});
        }
    }
    return ranges;
}

void note_interrupt(IgbGroup& group, const GroupLine& line) {
    for (std::size_t i = 0; i < group.lines.size(); ++i) {
        if (group.lines[i].get() == &line) group.interrupted_at = i;
    }
}

// Writes the batch's lines, each whole, flushes once, and lets the undo file go; on a fault,
// the old bytes go back. At an interrupt, the lines not yet written are not begun.
void write_batch(IgbGroup& group, GroupFile& file, Batch& batch, CopyBuffer& buffer) {
    if (batch.lines.empty()) return;
    const std::string& igb = group.igb;
    // Before the first write, so that nothing after the last one allocates.
    UndoGuard undo{undo_file_name(igb)};
    if (std::optional<TransferFault> fault =
            write_undo_file(igb, file.stream, file.length, written_ranges(batch), buffer)) {
        stop_file(group, *batch.lines.front(), std::move(fault), false);
        return;
    }
    undo.armed = true;
    CopyRun run{file.stream, buffer, OnInterrupt::Finish};
    undo.run = &run;
    GroupLine* at = batch.lines.front();
    std::optional<TransferFault> fault;
    for (GroupLine* line : batch.lines) {
        if (interrupt_arrived()) {
            note_interrupt(group, *at);
            break;
        }
        at = line;
        fault = copy_all(line->job->plan, line->checked, run);
        if (fault) break;
        line->step = GroupStep::Written;
        line->wrote = true;
    }
    if (!fault && !flush_stream(file.stream)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, igb, file.stream.error);
    }
    if (!fault) {
        // On the disk: the old bytes are no longer needed, and must not come back.
        undo.armed = false;
        if (!remove_undo_file(undo.name)) {
            stop_file(group, *at, fault_of(TransferFaultKind::CouldNotWrite, undo.name), false);
            return;
        }
        for (GroupLine* line : batch.lines) {
            line->step = line->step == GroupStep::Written ? GroupStep::Patched : GroupStep::Waiting;
        }
        return;
    }
    const bool restored = run.written != 0 && put_old_bytes_back(igb, buffer);
    undo.armed = run.written == 0;
    const bool partly = run.written != 0 && !restored;
    if (partly) {
        note_partly_written(fault, at->job->plan);
        fault->undo_kept = path_kind(undo.name) != PathKind::Missing;
    }
    stop_file(group, *at, std::move(fault), partly);
}

// A close that fails after the last flush may have lost what was written: the last line done
// says so, and the others with it are no longer done.
void close_file(IgbGroup& group, FileStream& stream) {
    if (close_stream(stream)) return;
    for (auto line = group.lines.rbegin(); line != group.lines.rend(); ++line) {
        if ((*line)->step != GroupStep::Patched) continue;
        std::optional<TransferFault> fault =
            fault_of(TransferFaultKind::CouldNotWrite, group.igb, stream.error);
        note_partly_written(fault, (*line)->job->plan);
        for (auto& other : group.lines) {
            if (other->step == GroupStep::Patched) other->step = GroupStep::Written;
        }
        stop_file(group, **line, std::move(fault), true);
        return;
    }
}

}  // namespace

std::optional<TransferFault> compile_group(IgbGroup& group) {
    TransferPlan locking = compile_plan(group.igb, "", ImageExpectation{});
    locking.waiting = group.waiting;
    CheckedTransfer held;  // closes the file whichever way this ends
    if (std::optional<TransferFault> fault = lock_igb(locking, held)) return fault;
    if (held.patch_target.failed) {  // no longer a regular file
        return fault_of(TransferFaultKind::CouldNotOpen, group.igb);
    }
    GroupFile file{held.patch_target, held.igb.size};
    CopyBuffer buffer;  // before the first write, so memory cannot run out halfway
    Batch batch;
    const auto write_lines = [&] {
        write_batch(group, file, batch, buffer);
        for (GroupLine* line : batch.lines) let_go(*line);
        batch = Batch{};
    };
    const auto stopped = [&] {
        return group.fault_line != IgbGroup::kNone || group.interrupted_at != IgbGroup::kNone;
    };
    for (auto& owned : group.lines) {
        GroupLine& line = *owned;
        if (line.step != GroupStep::Waiting) continue;
        if (!batch.lines.empty() &&
            (batch.lines.size() == kMostBatchLines || batch.overlaps(line.job->plan))) {
            write_lines();
            if (stopped()) break;
        }
        check_line(group, line, file, buffer);
        if (line.step == GroupStep::Checked) batch.add(line);
        if (interrupt_arrived()) {
            // Nothing of this batch is written yet: none of its lines is begun.
            for (GroupLine* checked : batch.lines) checked->step = GroupStep::Waiting;
            note_interrupt(group, line);
            break;
        }
    }
    if (!stopped()) write_lines();
    if (group.fault_line == IgbGroup::kNone) close_file(group, file.stream);
    return std::nullopt;
}
