#include "transfer/checked_transfer.h"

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

void note_partly_written(std::optional<TransferFault>& fault, const TransferPlan& plan) {
    if (!fault) return;
    fault->igb = plan.igb;
    fault->image = plan.image;
    (plan.mode == RunMode::Decompile ? fault->image_partly_written : fault->igb_partly_patched) =
        true;
}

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
