#include "transfer/write_image.h"

#include "platform/interrupts.h"
#include "platform/paths.h"
#include "transfer/wait_for_file.h"

namespace {

// Owns a new image while it is built beside its name: removed unless it was settled (moved
// into place, or removed already), whichever way the run leaves, an exception included.
struct ImageBeside {
    FileStream stream;
    std::string temp_name;
    bool settled = false;
    ~ImageBeside() {
        if (!settled) {
            (void)close_stream(stream);
            remove_file(temp_name);
        }
    }
};

// How building beside the target ended, when it did not place the image.
struct BesideOutcome {
    bool could_not_create = false;  // no new file in that folder
    bool move_refused = false;      // the file was made, but the folder refused the move
};

std::optional<TransferFault> build_beside(const TransferPlan& plan, CheckedTransfer& checked,
                                          const std::string& target, CopyBuffer& buffer,
                                          BesideOutcome& how) {
    ImageBeside image;
    image.stream = create_beside(target, image.temp_name);
    if (image.stream.failed) {
        how.could_not_create = true;
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, image.stream.error);
    }
    CopyRun run{image.stream, buffer, OnInterrupt::Stop};
    std::optional<TransferFault> fault = copy_all(plan, checked, run);
    if (!fault && interrupt_arrived()) {
        fault = fault_of(TransferFaultKind::Interrupted, plan.image);
    }
    // On the disk before it takes the old image's place, so a power cut leaves one or the other.
    if (!fault && !flush_stream(image.stream)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, image.stream.error);
    }
    ReplaceNotes notes;
    const bool placed = finish_beside(image.stream, image.temp_name, target, !fault, &notes);
    how.move_refused = notes.refused;
    checked.kept_backup = notes.kept_backup;
    image.settled = true;  // moved into place, or removed by finish_beside
    if (placed) {
        flush_folder_of(target);
    } else if (!fault) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, notes.error);
    }
    return fault;
}

// The end of the furthest copy: the new image's length.
std::uint64_t image_length(const CheckedTransfer& checked) {
    std::uint64_t end = 0;
    for (const Copy& copy : checked.copies) {
        if (copy.count != 0) end = std::max(end, copy.to + copy.count);
    }
    return end;
}

std::optional<TransferFault> rewrite_in_place(const TransferPlan& plan, CheckedTransfer& checked,
                                              const std::string& target, CopyBuffer& buffer) {
    FileStream stream = open_existing_for_writing(target);
    std::uint64_t old_length = 0;
    if (!regular_file_size(stream, old_length)) {
        (void)close_stream(stream);
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    // Every name shows the rewrite, so another run on any of them waits for it.
    if (std::optional<TransferFault> busy =
            lock_open_file(plan.image, stream, LockKind::Exclusive)) {
        (void)close_stream(stream);
        return busy;
    }
    const std::uint64_t new_length = image_length(checked);
    if (new_length > old_length &&
        !reserve_ranges(stream, old_length, {{old_length, new_length}})) {
        (void)set_length(stream, old_length);
        (void)close_stream(stream);
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    CopyRun run{stream, buffer, OnInterrupt::Finish};
    std::optional<TransferFault> fault = copy_all(plan, checked, run);
    if (fault && run.written == 0) {
        const bool cut = set_length(stream, old_length);  // the reserve is all that changed
        (void)close_stream(stream);
        if (!cut) note_partly_written(fault, plan);
        return fault;
    }
    if (!fault && !set_length(stream, new_length)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    if (!fault && !flush_stream(stream)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    if (!close_stream(stream) && !fault) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    note_partly_written(fault, plan);
    return fault;
}

std::optional<TransferFault> write_into_device(const TransferPlan& plan, CheckedTransfer& checked,
                                               const std::string& target, CopyBuffer& buffer) {
    FileStream device = open_existing_for_writing(target);
    CopyRun run{device, buffer, OnInterrupt::Stop};
    std::optional<TransferFault> fault =
        device.failed ? fault_of(TransferFaultKind::CouldNotWrite, plan.image, device.error)
                      : copy_all(plan, checked, run);
    if (!close_stream(device) && !fault) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image, device.error);
    }
    return fault;
}

}  // namespace

std::optional<TransferFault> write_new_image(const TransferPlan& plan, CheckedTransfer& checked,
                                             CopyBuffer& buffer) {
    // A symbolic link stays a link: the file it leads to is replaced.
    const std::string target = final_target(plan.image);
    const ImageReplacement replacement = image_replacement(target);
    if (replacement == ImageReplacement::Refused) {
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    hold_interrupts();  // the first write is next
    switch (replacement) {
        case ImageReplacement::Direct:
            return write_into_device(plan, checked, target, buffer);
        case ImageReplacement::InPlace:
            return rewrite_in_place(plan, checked, target, buffer);
        case ImageReplacement::Beside:
        case ImageReplacement::Refused:
            break;
    }
    BesideOutcome how;
    std::optional<TransferFault> fault = build_beside(plan, checked, target, buffer, how);
    // No room for a new name, or a folder (sticky, say) that refuses the move of one: the
    // image is rewritten in place, as the shell's `>` would write it.
    if ((how.could_not_create || how.move_refused) && path_kind(target) == PathKind::Regular) {
        return rewrite_in_place(plan, checked, target, buffer);
    }
    return fault;
}
