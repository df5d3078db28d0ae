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
#include "transfer/wait_for_file.h"

namespace {

std::ostream* g_notices = nullptr;  // where a wait is announced: the run's console
void announce_wait(const std::string& name) { print_waiting(*g_notices, name); }

}  // namespace

void announce_waits(std::ostream& out) {
    g_notices = &out;
    call_while_waiting(announce_wait);
}

TransferOutcome transfer_texture(const TextureEntry& entry, RunMode mode, const std::string& igb,
                                 const std::string& image) {
    const bool decompile = mode == RunMode::Decompile;
    TransferOutcome unreadable;
    if (decompile ? names_a_png(image) : holds_a_png(image, unreadable.fault)) {
        return decompile ? decompile_png(entry, igb, image) : compile_png(entry, igb, image);
    }
    if (unreadable.fault) return unreadable;
    switch (entry.format) {
        case TextureFormat::Ps2:
            return decompile ? decompile_ps2(entry, igb, image) : compile_ps2(entry, igb, image);
        case TextureFormat::Bgr:
            return decompile ? decompile_bgr(entry, igb, image) : compile_bgr(entry, igb, image);
        case TextureFormat::Ragb:
        case TextureFormat::Bgra:
            return decompile ? decompile_argb(entry, igb, image) : compile_argb(entry, igb, image);
        case TextureFormat::Dxt1:
        case TextureFormat::Dxt3:
        case TextureFormat::Dxt5:
            break;
    }
    return decompile ? decompile_dxt(entry, igb, image) : compile_dxt(entry, igb, image);
}

bool recover_before_run(std::ostream& out, const std::string& igb) {
    std::optional<TransferFault> fault;
    const Recovery recovery = recover_igb(igb, fault);
    return print_recovery(out, igb, recovery, fault);
}

bool run_texture(std::ostream& out, const TextureEntry& entry, RunMode mode, const std::string& igb,
                 const std::string& image, TransferOutcome& outcome) {
    const RunReport report = prepare_report(mode, igb, image);
    outcome = transfer_texture(entry, mode, igb, image);
    print_warnings(out, report, outcome.warnings);
    if (outcome.fault) {
        print_transfer_fault(out, *outcome.fault);
        return false;
    }
    print_final_report(out, report, outcome.unchanged);
    if (!outcome.kept_backup.empty()) print_backup_kept(out, image, outcome.kept_backup);
    return true;
}
