/*
 * Takes a run from its arguments to its exit status. A run over every line is handed off first;
 * otherwise the switch and the two names come from the dialogue or the arguments. They then go
 * through placing the table, recovery, the lookup of the entry and the transfer, in that order,
 * and a refusal on the way ends the run through finish_run.
 */
#include "front/run_flow.h"

#include <optional>

#include "front/advice_messages.h"
#include "front/cfg_place.h"
#include "front/dialogue.h"
#include "front/end_of_run.h"
#include "front/line_run.h"
#include "front/messages.h"
#include "front/mode_switch.h"
#include "front/run_all.h"
#include "platform/interrupts.h"
#include "platform/paths.h"
#include "table/texture_table.h"

namespace {

// Filled from either source, so the later steps need not know which; interactive alone carries
// that on to finish_run.
struct RunValues {
    std::string mode_switch;
    std::string igb;
    std::string image;
    bool interactive = false;
};

}  // namespace

void finish_run(const RunConsole& console, bool interactive) {
    // can_wait_for_key is asked only when a pause is due, and the null test before it keeps an
    // unset pointer from being called.
    end_run(console.out, console.wait_for_key,
            pauses_at_end(interactive, console.alone_on_console) &&
                (console.can_wait_for_key == nullptr || console.can_wait_for_key()));
}

int run_texmonger(const std::vector<std::string>& arguments, const RunConsole& console) {
    const std::size_t count = arguments.size();
    if (const std::optional<RunMode> every = all_lines_mode(arguments)) {
        return run_all_lines(*every, console);
    }
    // Any other count shows the banner: 0 then goes on to the dialogue, while 1, or 4 and more,
    // ends here.
    if (count != 2 && count != 3) {
        print_banner(console.out);
        // One file dropped on the .exe: it needs its pair.
        if (count == 1 && path_kind(arguments[0]) == PathKind::Regular) {
            print_one_file_dropped(console.out, arguments[0]);
        }
        if (count != 0) {
            finish_run(console, false);
            return 0;
        }
    }
    TextureTable table = open_texture_table();  // opened before any name is known
    RunValues run;
    if (count == 0) {
        // Set before the dialogue, because a rejected answer also ends through finish_run and must
        // still pause.
        run.interactive = true;
        const DialogueAnswers answers = run_dialogue(console.in, console.out);
        if (!answers.valid) {
            print_line(console.out, kNotValidEntry);
            if (answers.bad_choice) print_line(console.out, kValidChoices);
            finish_run(console, run.interactive);
            return 0;
        }
        run.mode_switch = answers.mode_switch;
        run.igb = answers.igb;
        run.image = answers.image;
    } else {
        run.mode_switch = arguments[0];
        // Counting from the end serves both forms: "-xdds a.igb a.dds" takes places 1 and 2,
        // "a.igb a.dds" takes places 0 and 1.
        run.igb = arguments[count - 2];
        run.image = arguments[count - 1];
    }
    const CfgPlace place = place_texture_table(table, run.igb, run.image);
    announce_waits(console.out);
    if (!recover_before_run(console.out, run.igb)) {
        finish_run(console, run.interactive);
        return 0;
    }
    // The lookup goes by place.lookup_igb, while the fault text and the transfer use run.igb.
    ParsedEntry parsed = load_texture_entry(table, place.lookup_igb, run.image);
    if (parsed.fault) {
        // Two arguments make the first both the switch and the IGB name.
        parsed.fault->hints.switch_alone = count == 2 && run.igb == kDecompileSwitch;
        parsed.fault->hints.igb_folder = place.igb_folder;
        print_table_fault(console.out, *parsed.fault, run.igb, run.image);
        finish_run(console, run.interactive);
        return 0;
    }
    TransferOutcome outcome;
    (void)run_texture(console.out, parsed.entry, run_mode_of(run.mode_switch), run.igb, run.image,
                      outcome);
    release_interrupts();  // an interrupt held during the transfer ends the run here
    finish_run(console, run.interactive);
    return 0;
}
