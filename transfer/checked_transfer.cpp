/*
 * Turns a plan's blocks into a list of copies, carries them out, and describes whatever stopped
 * the run. Sources are opened first, the blocks are listed once data_start is known, and copy_all
 * then works through the list. A copy only points at its source or its bytes, so both must stay in
 * place until copy_all returns.
 */
#include "transfer/checked_transfer.h"

#include "platform/paths.h"
#include "transfer/wait_for_file.h"

// Leaves `bytes` null, which is how copy_all tells a copy from a file from one out of memory.
Copy file_copy(Source& source, std::uint64_t from, std::uint64_t to, std::uint64_t count,
               TexelOrder order) {
    Copy copy;
    copy.source = &source;
    copy.from = from;
    copy.to = to;
    copy.count = count;
    copy.order = order;
    return copy;
}

Copy memory_copy(const unsigned char* bytes, std::uint64_t to, std::uint64_t count) {
    Copy copy;
    copy.bytes = bytes;
    copy.to = to;
    copy.count = count;
    return copy;
}

TransferFault fault_of(TransferFaultKind kind, const std::string& name) {
    TransferFault fault;
    fault.kind = kind;
    fault.name = name;
    return fault;
}

TransferFault fault_of(TransferFaultKind kind, const std::string& name, int error) {
    TransferFault fault = fault_of(kind, name);
    fault.reason = system_reason(error);
    return fault;
}

TransferFault refusal(const TransferPlan& plan, const Source& source, ImageMismatch mismatch,
                      const ImageHeader& header) {
    TransferFault fault = fault_of(TransferFaultKind::ImageRefused, *source.name);
    fault.template_refused = plan.mode == RunMode::Decompile;
    fault.igb = plan.igb;
    fault.mismatch = mismatch;
    fault.header = header;
    fault.expected = plan.expected;
    return fault;
}

std::optional<TransferFault> open_source(const TransferPlan& plan, const std::string& name,
                                         Source& source) {
    // Only the address is kept, so the string must outlive the source.
    source.name = &name;
    if (std::optional<TransferFault> fault =
            open_and_lock(name, open_for_reading, LockKind::Shared, source.stream)) {
        return fault;
    }
    // Noted before the size is asked for, since that call can fail the stream too. Afterwards a
    // file that never opened would look the same as one whose stat failed.
    const bool opened = !source.stream.failed;
    if (regular_file_size(source.stream, source.size)) return std::nullopt;
    if (opened && source.stream.failed) {  // its stat failed
        return fault_of(TransferFaultKind::CouldNotRead, name, source.stream.error);
    }
    TransferFault fault = fault_of(TransferFaultKind::CouldNotOpen, name, source.stream.error);
    // Compares addresses, not text: the caller has to pass plan.template_name itself for a missing
    // template to be recognised.
    fault.missing_template = &name == &plan.template_name && path_kind(name) == PathKind::Missing;
    fault.igb = plan.igb;
    return fault;
}

void list_block_copies(const TransferPlan& plan, CheckedTransfer& checked) {
    const std::uint64_t start = checked.data_start;
    // Static, because the copies go on pointing at it after this function returns.
    static constexpr unsigned char kZeros[kMostZeroBytes] = {};
    for (const TextureBlock& block : plan.blocks) {
        if (plan.mode == RunMode::Compile) {
            if (!block.zeros) {
                checked.copies.push_back(file_copy(checked.header_file, start + block.image_offset,
                                                   block.igb_offset, block.count, block.order));
            }
        } else if (block.zeros) {
            // The count is capped at the array's length, so the copy cannot read past the zeros.
            checked.copies.push_back(
                memory_copy(kZeros, start + block.image_offset,
                            std::min<std::uint64_t>(block.count, kMostZeroBytes)));
        } else {
            checked.copies.push_back(file_copy(checked.igb, block.igb_offset,
                                               start + block.image_offset, block.count,
                                               block.order));
        }
    }
}

void note_partly_written(std::optional<TransferFault>& fault, const TransferPlan& plan) {
    if (!fault) return;
    fault->igb = plan.igb;
    fault->image = plan.image;
    (plan.mode == RunMode::Decompile ? fault->image_partly_written : fault->igb_partly_patched) =
        true;
}

// Stops at the first copy that fails. Earlier copies stay in the target, and run.written tells how
// many bytes have reached it, those of a short write included.
std::optional<TransferFault> copy_all(const TransferPlan& plan, CheckedTransfer& checked,
                                      CopyRun& run) {
    const std::string& written = plan.mode == RunMode::Decompile ? plan.image : plan.igb;
    for (const Copy& copy : checked.copies) {
        const CopyOutcome outcome =
            copy.bytes != nullptr
                ? copy_bytes(copy.bytes, run.target, copy.to, copy.count, run.on_interrupt,
                             run.written)
                : copy_block(copy.source->stream, copy.from, run.target, copy.to, copy.count,
                             run.buffer, copy.order, run.on_interrupt, run.written);
        switch (outcome) {
            case CopyOutcome::Copied:
                break;
            case CopyOutcome::ReadFailed:
                // Only copy_block reports a failed read, so the copy has a source here; one from
                // memory would have null.
                return fault_of(TransferFaultKind::CouldNotRead, *copy.source->name,
                                copy.source->stream.error);
            case CopyOutcome::WriteFailed:
                return fault_of(TransferFaultKind::CouldNotWrite, written, run.target.error);
            case CopyOutcome::Interrupted:
                return fault_of(TransferFaultKind::Interrupted, plan.image);
        }
    }
    return std::nullopt;
}
