#include "front/run_flow.h"

#include <optional>

#include "front/advice_messages.h"
#include "front/cfg_place.h"
#include "front/dialogue.h"
#include "front/end_of_run.h"
#include "front/messages.h"
#include "front/mode_switch.h"
#include "front/recovery_notice.h"
#include "front/run_report.h"
#include "platform/interrupts.h"
#include "platform/paths.h"
#include "table/texture_table.h"
#include "transfer/argb.h"
#include "transfer/bgr.h"
#include "transfer/dxt.h"
#include "transfer/png.h"
#include "transfer/ps2.h"
#include "transfer/undo_file.h"
#include "transfer/wait_for_file.h"

namespace {

struct RunValues {
    std::string mode_switch;
    std::string igb;
    std::string image;
    bool interactive = false;
    WaitNotice waiting;  // prints the notice on the run's console
};

// The end-of-run rule; the caller then returns.
void finish(const RunConsole& console, bool interactive) {
    end_run(console.out, console.wait_for_key,
            pauses_at_end(interactive, console.alone_on_console) &&
                (console.can_wait_for_key == nullptr || console.can_wait_for_key()));
}

TransferOutcome transfer(const TextureEntry& entry, RunMode mode, const RunValues& run) {
    const bool decompile = mode == RunMode::Decompile;
    TransferOutcome unreadable;
    if (decompile ? names_a_png(run.image) : holds_a_png(run.image, unreadable.fault)) {
        return decompile ? decompile_png(entry, run.igb, run.image, run.waiting)
                         : compile_png(entry, run.igb, run.image, run.waiting);
    }
    if (unreadable.fault) return unreadable;
    switch (traits_of(entry.format).moves) {
        case BlockMover::Ps2:
            return decompile ? decompile_ps2(entry, run.igb, run.image, run.waiting)
                             : compile_ps2(entry, run.igb, run.image, run.waiting);
        case BlockMover::Bgr:
            return decompile ? decompile_bgr(entry, run.igb, run.image, run.waiting)
                             : compile_bgr(entry, run.igb, run.image, run.waiting);
        case BlockMover::Argb:
            return decompile ? decompile_argb(entry, run.igb, run.image, run.waiting)
                             : compile_argb(entry, run.igb, run.image, run.waiting);
        case BlockMover::Dxt:
            break;
    }
    return decompile ? decompile_dxt(entry, run.igb, run.image, run.waiting)
                     : compile_dxt(entry, run.igb, run.image, run.waiting);
}

}  // namespace

void run_texmonger(const std::vector<std::string>& arguments, const RunConsole& console) {
    const std::size_t count = arguments.size();
    if (count != 2 && count != 3) {
        print_banner(console.out);
        // One file dropped on the .exe: it needs its pair.
        if (count == 1 && path_kind(arguments[0]) == PathKind::Regular) {
            print_one_file_dropped(console.out, arguments[0]);
        }
        if (count != 0) {
            finish(console, false);
            return;
        }
    }
    TextureTable table = open_texture_table();  // opened before any name is known
    RunValues run;
    if (count == 0) {
        run.interactive = true;
        const DialogueAnswers answers = run_dialogue(console.in, console.out);
        if (!answers.valid) {
            print_line(console.out, kNotValidEntry);
            if (answers.bad_choice) print_line(console.out, kValidChoices);
            finish(console, run.interactive);
            return;
        }
        run.mode_switch = answers.mode_switch;
        run.igb = answers.igb;
        run.image = answers.image;
    } else {
        run.mode_switch = arguments[0];
        run.igb = arguments[count - 2];
        run.image = arguments[count - 1];
    }
    const CfgPlace place = place_texture_table(table, run.igb, run.image);
    run.waiting = [&console](const std::string& name) { print_waiting(console.out, name); };
    // Before anything else touches the IGB file: a stopped Compile's old bytes go back.
    std::optional<TransferFault> recovery_fault;
    const Recovery recovery = recover_igb(run.igb, recovery_fault, run.waiting);
    if (!print_recovery(console.out, run.igb, recovery, recovery_fault)) {
        finish(console, run.interactive);
        return;
    }
    ParsedEntry parsed = load_texture_entry(table, place.lookup_igb, run.image);
    if (parsed.fault) {
        // Two arguments make the first both the switch and the IGB name.
        parsed.fault->hints.switch_alone = count == 2 && run.igb == kDecompileSwitch;
        parsed.fault->hints.igb_folder = place.igb_folder;
        print_table_fault(console.out, *parsed.fault, run.igb, run.image);
        finish(console, run.interactive);
        return;
    }
    const RunMode mode = run_mode_of(run.mode_switch);
    const RunReport report = prepare_report(mode, run.igb, run.image);
    const TransferOutcome outcome = transfer(parsed.entry, mode, run);
    print_warnings(console.out, report, outcome);
    if (outcome.fault) {
        print_transfer_fault(console.out, *outcome.fault);
    } else {
        print_final_report(console.out, report);
        if (!outcome.kept_backup.empty()) {
            print_backup_kept(console.out, run.image, outcome.kept_backup);
        }
    }
    release_interrupts();  // an interrupt held during the transfer ends the run here
    finish(console, run.interactive);
}
