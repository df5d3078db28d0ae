/*
 * Carries out one texture's transfer and prints its result. run_texture prepares the report,
 * transfers and passes the outcome to print_outcome, which the grouped compile of an IGB file also
 * calls, so both word a result alike. Recovery is a separate step that has to come before the
 * transfer.
 */
#include "front/line_run.h"

#include <optional>

#include "front/messages.h"
#include "front/recovery_notice.h"
#include "front/run_report.h"
#include "transfer/argb.h"
#include "transfer/bgr.h"
#include "transfer/compile_job.h"
#include "transfer/dxt.h"
#include "transfer/png.h"
#include "transfer/ps2.h"
#include "transfer/run_transfer.h"
#include "transfer/undo_file.h"

WaitNotice notice_on(std::ostream& out) {
    // The notice keeps a reference to the stream, so it must not outlive it.
    return [&out](const std::string& name) { print_waiting(out, name); };
}

TransferOutcome transfer_texture(const TextureEntry& entry, RunMode mode, const std::string& igb,
                                 const std::string& image, const WaitNotice& waiting) {
    if (mode == RunMode::Compile) {
        // Returned only when no job could be made, with the fault that compile_job left in it.
        TransferOutcome unreadable;
        const std::unique_ptr<CompileJob> job =
            compile_job(entry, igb, image, waiting, unreadable.fault);
        return job ? run_transfer(job->plan, *job->route) : unreadable;
    }
    // The image's type comes before the entry's format: a PNG name goes to the PNG route even for
    // a format with a mover of its own.
    if (names_a_png(image)) return decompile_png(entry, igb, image, waiting);
    switch (traits_of(entry.format).moves) {
        case BlockMover::Ps2:
            return decompile_ps2(entry, igb, image, waiting);
        case BlockMover::Bgr:
            return decompile_bgr(entry, igb, image, waiting);
        case BlockMover::Argb:
            return decompile_argb(entry, igb, image, waiting);
        case BlockMover::Dxt:
            break;
    }
    return decompile_dxt(entry, igb, image, waiting);
}

bool recover_before_run(std::ostream& out, const std::string& igb) {
    std::optional<TransferFault> fault;
    const Recovery recovery = recover_igb(igb, fault, notice_on(out));
    return print_recovery(out, igb, recovery, fault);
}

bool run_texture(std::ostream& out, const TextureEntry& entry, RunMode mode, const std::string& igb,
                 const std::string& image, TransferOutcome& outcome) {
    const RunReport report = prepare_report(mode, igb, image);
    outcome = transfer_texture(entry, mode, igb, image, notice_on(out));
    return print_outcome(out, report, image, outcome);
}

bool print_outcome(std::ostream& out, const RunReport& report, const std::string& image,
                   const TransferOutcome& outcome) {
    // Warnings are printed for a failed transfer too, so they come before the fault check.
    print_warnings(out, report, outcome.warnings);
    if (outcome.fault) {
        print_transfer_fault(out, *outcome.fault);
        return false;
    }
    print_final_report(out, report, outcome.unchanged);
    if (!outcome.kept_backup.empty()) print_backup_kept(out, image, outcome.kept_backup);
    return true;
}
