#include <algorithm>

#include "transfer/finish_beside.h"
#include "transfer/transfer_plan.h"

namespace {

TransferFault fault_of(TransferFaultKind kind, const std::string& name) {
    TransferFault fault;
    fault.kind = kind;
    fault.name = name;
    return fault;
}

std::optional<TransferFault> check_guarded(const TransferPlan& plan) {
    for (const GuardedFile& file : plan.guarded) {
        if (same_file(plan.image, file.name)) {
            TransferFault fault = fault_of(TransferFaultKind::SameFile, plan.image);
            fault.role = file.role;
            return fault;
        }
    }
    return std::nullopt;
}

// The end of the furthest non-empty block that the plan reads from one source.
std::uint64_t bytes_needed(const TransferPlan& plan, std::size_t source) {
    std::uint64_t needed = 0;
    for (const BlockCopy& copy : plan.copies) {
        if (copy.source == source && copy.count != 0) {
            needed = std::max(needed, copy.from + copy.count);
        }
    }
    return needed;
}

std::uint64_t target_length(const TransferPlan& plan) {
    std::uint64_t length = 0;
    for (const BlockCopy& copy : plan.copies) {
        if (copy.count != 0) {
            length = std::max(length, copy.to + copy.count);
        }
    }
    return length;
}

std::optional<TransferFault> open_sources(const TransferPlan& plan,
                                          std::vector<FileStream>& streams) {
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        const SourceFile& source = plan.sources[i];
        streams.push_back(open_for_reading(source.name));
        std::uint64_t held = 0;
        if (!regular_file_size(streams.back(), held)) {
            return fault_of(TransferFaultKind::CouldNotOpen, source.name);
        }
        const std::uint64_t needed = bytes_needed(plan, i);
        if (held < needed) {
            TransferFault fault = fault_of(TransferFaultKind::TooShort, source.name);
            fault.held = held;
            fault.needed = needed;
            fault.fewer_mipmaps = held >= source.mipmap_hint_from;
            fault.igb = plan.igb;
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<TransferFault> copy_all(const TransferPlan& plan, std::vector<FileStream>& sources,
                                      FileStream& target) {
    for (const BlockCopy& copy : plan.copies) {
        switch (copy_block(sources[copy.source], copy.from, target, copy.to, copy.count,
                           copy.order)) {
            case CopyOutcome::Copied:
                break;
            case CopyOutcome::ReadFailed:
                return fault_of(TransferFaultKind::CouldNotRead, plan.sources[copy.source].name);
            case CopyOutcome::WriteFailed:
                return fault_of(TransferFaultKind::CouldNotWrite, plan.target);
        }
    }
    return std::nullopt;
}

// A device or a pipe is written directly; anything else is built beside the image name and
// moved onto it only once complete, so a failure never costs the old image.
std::optional<TransferFault> write_new_image(const TransferPlan& plan,
                                             std::vector<FileStream>& sources) {
    const bool direct = path_kind(plan.target) == PathKind::Other;
    std::string temp_name;
    FileStream target = direct ? open_existing_for_writing(plan.target)
                               : create_beside(plan.target, temp_name);
    if (target.failed) {
        return fault_of(TransferFaultKind::CouldNotWrite, plan.target);
    }
    std::optional<TransferFault> fault = copy_all(plan, sources, target);
    const bool finished = direct ? close_stream(target)
                                 : finish_beside(target, temp_name, plan.target, !fault);
    if (!fault && !finished) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.target);
    }
    return fault;
}

// The IGB is grown to its final length before the first byte is patched, so a full disk or
// a file-size limit is met while nothing has been written yet.
std::optional<TransferFault> patch_igb(const TransferPlan& plan,
                                       std::vector<FileStream>& sources) {
    const PathKind kind = path_kind(plan.target);
    if (kind == PathKind::Other) {
        return fault_of(TransferFaultKind::CouldNotOpen, plan.target);
    }
    const bool created = kind == PathKind::Missing;
    FileStream target = created ? create_for_patching(plan.target) : open_for_patching(plan.target);
    std::uint64_t old_length = 0;
    if (!regular_file_size(target, old_length)) {
        (void)close_stream(target);
        return fault_of(TransferFaultKind::CouldNotOpen, plan.target);
    }
    const std::uint64_t new_length = std::max(old_length, target_length(plan));
    const bool grows = new_length > old_length;
    std::optional<TransferFault> fault;
    if (grows && !reserve_length(target, old_length, new_length)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.target);
    }
    if (!fault) {
        fault = copy_all(plan, sources, target);
    }
    if (fault && grows) {
        (void)set_length(target, old_length);  // at least the length is as it was
    }
    const bool closed = close_stream(target);
    if (!fault && !closed) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.target);
    }
    if (fault && created) {
        remove_file(plan.target);  // it did not exist before this run
    }
    return fault;
}

}  // namespace

std::optional<TransferFault> run_transfer(const TransferPlan& plan) {
    std::optional<TransferFault> fault = check_guarded(plan);
    std::vector<FileStream> sources;
    if (!fault) {
        fault = open_sources(plan, sources);
    }
    if (!fault) {
        fault = plan.target_kind == TargetKind::NewImage ? write_new_image(plan, sources)
                                                         : patch_igb(plan, sources);
    }
    for (FileStream& source : sources) {
        (void)close_stream(source);
    }
    return fault;
}
