#include "transfer/run_transfer.h"

#include "platform/paths.h"
#include "transfer/patch_igb.h"
#include "transfer/unchanged_check.h"
#include "transfer/wait_for_file.h"
#include "transfer/write_image.h"

namespace {

std::optional<TransferFault> check_guarded(const TransferPlan& plan, const ImageRoute& route) {
    for (const GuardedFile& file : plan.guarded) {
        if (same_file(plan.image, file.name)) {
            TransferFault fault = fault_of(TransferFaultKind::SameFile, plan.image);
            fault.role = file.role;
            return fault;
        }
    }
    return plan.mode == RunMode::Decompile ? route.check_replaced(plan) : std::nullopt;
}

// The file that the copies read from first: the IGB file (Decompile) or the image (Compile).
std::optional<TransferFault> open_sources(const TransferPlan& plan, CheckedTransfer& checked) {
    return plan.mode == RunMode::Compile ? open_source(plan, plan.image, checked.header_file)
                                         : open_source(plan, plan.igb, checked.igb);
}

}  // namespace

// A Compile holds its IGB file from before its first check to its last write, so that two
// runs on one file take turns. It patches a file that is there: a missing one is a typo,
// not a file to create. An existing file that does not open, or whose lock cannot be had, is
// a fault here: nothing may read it, or patch it, unlocked.
std::optional<TransferFault> lock_igb(const TransferPlan& plan, CheckedTransfer& checked) {
    if (plan.mode != RunMode::Compile) return std::nullopt;
    if (path_kind(plan.igb) != PathKind::Regular) {
        Source missing;
        if (std::optional<TransferFault> fault = open_source(plan, plan.igb, missing)) {
            return fault;
        }
    }
    if (std::optional<TransferFault> fault = open_and_lock(
            plan.igb, open_for_patching, LockKind::Exclusive, checked.patch_target, plan.waiting)) {
        return fault;
    }
    if (checked.patch_target.failed) {
        return igb_open_fault(plan, false, checked.patch_target.error);
    }
    std::uint64_t size = 0;
    if (!regular_file_size(checked.patch_target, size)) {
        if (checked.patch_target.failed) {
            return fault_of(TransferFaultKind::CouldNotRead, plan.igb, checked.patch_target.error);
        }
        (void)close_stream(checked.patch_target);  // no longer a regular file: the patch says so
        return std::nullopt;
    }
    checked.igb.name = &plan.igb;
    checked.igb.size = size;
    return std::nullopt;
}

namespace {

// The end of the furthest non-empty block that a Compile writes into the IGB file.
std::uint64_t patched_end(const TransferPlan& plan) {
    std::uint64_t end = 0;
    for (const TextureBlock& block : plan.blocks) {
        if (block.count != 0) end = std::max(end, block.igb_offset + block.count);
    }
    return end;
}

// Every source must hold the end of the furthest non-empty block read from it, and the IGB
// file a Compile patches every block it writes: a texture lies inside its IGB file, so a
// block past its end means offsets that are wrong.
std::optional<TransferFault> check_lengths(const TransferPlan& plan,
                                           const CheckedTransfer& checked) {
    for (const Source* source : {&checked.igb, &checked.header_file}) {
        std::uint64_t needed = 0;
        for (const Copy& copy : checked.copies) {
            if (copy.source == source && copy.count != 0) {
                needed = std::max(needed, copy.from + copy.count);
            }
        }
        if (plan.mode == RunMode::Compile && source == &checked.igb && source->name != nullptr) {
            needed = patched_end(plan);
        }
        if (source->size < needed) {
            TransferFault fault = fault_of(TransferFaultKind::TooShort, *source->name);
            fault.held = source->size;
            fault.needed = needed;
            fault.fewer_mipmaps = plan.mode == RunMode::Compile && plan.lists_mipmaps &&
                                  source == &checked.header_file &&
                                  source->size >= checked.data_start + plan.blocks[0].count;
            fault.igb = plan.igb;
            fault.expected = plan.expected;  // how to save an image that holds it all
            fault.template_refused = plan.mode == RunMode::Decompile && source != &checked.igb;
            return fault;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TransferFault> check_locked(const TransferPlan& plan, ImageRoute& route,
                                          CheckedTransfer& checked) {
    std::optional<TransferFault> fault = check_guarded(plan, route);
    if (!fault) fault = open_sources(plan, checked);
    if (!fault) fault = route.read_header(plan, checked);
    if (!fault) {
        route.list_copies(plan, checked);
        fault = check_lengths(plan, checked);
    }
    if (!fault) fault = route.prepare(plan, checked);
    return fault;
}

namespace {

std::optional<TransferFault> check_transfer(const TransferPlan& plan, ImageRoute& route,
                                            CheckedTransfer& checked) {
    std::optional<TransferFault> fault = lock_igb(plan, checked);
    return fault ? fault : check_locked(plan, route, checked);
}

TransferOutcome carry_out(const TransferPlan& plan, CheckedTransfer& checked) {
    CopyBuffer buffer;  // before the first write, so memory cannot run out halfway
    TransferOutcome outcome;
    if (plan.mode == RunMode::Compile &&
        (outcome.unchanged = igb_holds_every_copy(checked, buffer, outcome.fault))) {
        return outcome;
    }
    if (outcome.fault) return outcome;
    outcome.fault = plan.mode == RunMode::Decompile ? write_new_image(plan, checked, buffer)
                                                    : patch_igb(plan, checked, buffer);
    outcome.kept_backup = checked.kept_backup;
    return outcome;
}

}  // namespace

TransferOutcome run_transfer(const TransferPlan& plan, ImageRoute& route) {
    CheckedTransfer checked;
    TransferOutcome outcome;
    outcome.fault = check_transfer(plan, route, checked);
    if (!outcome.fault) outcome = carry_out(plan, checked);
    outcome.warnings = route.warnings;
    return outcome;
}
