#include "front/line_run.h"

#include <optional>

#include "front/messages.h"
#include "front/recovery_notice.h"
#include "front/run_report.h"
#include "transfer/argb.h"
#include "transfer/bgr.h"
#include "transfer/dxt.h"
#include "transfer/png.h"
#include "transfer/ps2.h"
#include "transfer/undo_file.h"

namespace {

// The notice of a wait, on the run's console.
WaitNotice notice_on(std::ostream& out) {
    return [&out](const std::string& name) { print_waiting(out, name); };
}

}  // namespace

TransferOutcome transfer_texture(const TextureEntry& entry, RunMode mode, const std::string& igb,
                                 const std::string& image, const WaitNotice& waiting) {
    const bool decompile = mode == RunMode::Decompile;
    TransferOutcome unreadable;
    if (decompile ? names_a_png(image) : holds_a_png(image, unreadable.fault)) {
        return decompile ? decompile_png(entry, igb, image, waiting)
                         : compile_png(entry, igb, image, waiting);
    }
    if (unreadable.fault) return unreadable;
    switch (traits_of(entry.format).moves) {
        case BlockMover::Ps2:
            return decompile ? decompile_ps2(entry, igb, image, waiting)
                             : compile_ps2(entry, igb, image, waiting);
        case BlockMover::Bgr:
            return decompile ? decompile_bgr(entry, igb, image, waiting)
                             : compile_bgr(entry, igb, image, waiting);
        case BlockMover::Argb:
            return decompile ? decompile_argb(entry, igb, image, waiting)
                             : compile_argb(entry, igb, image, waiting);
        case BlockMover::Dxt:
            break;
    }
    return decompile ? decompile_dxt(entry, igb, image, waiting)
                     : compile_dxt(entry, igb, image, waiting);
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
    print_warnings(out, report, outcome.warnings);
    if (outcome.fault) {
        print_transfer_fault(out, *outcome.fault);
        return false;
    }
    print_final_report(out, report, outcome.unchanged);
    if (!outcome.kept_backup.empty()) print_backup_kept(out, image, outcome.kept_backup);
    return true;
}
