#include "front/run_all.h"

#include <set>

#include "front/all_messages.h"
#include "front/line_run.h"
#include "front/messages.h"
#include "front/mode_switch.h"
#include "platform/interrupts.h"
#include "platform/paths.h"
#include "table/texture_table.h"

namespace {

// The counts of a run over every line, and the lines done so far.
struct AllCounts {
    std::size_t textures = 0;  // lines that name an image
    std::size_t done = 0;
    std::size_t failed = 0;
    std::vector<std::size_t> done_lines;
    std::set<std::string> partly_patched;  // IGB files that get no more patches
};

// One line that names an image: its single run, unless its image or its IGB file rules it out.
void run_line(std::ostream& out, RunMode mode, const TableLine& line, AllCounts& counts) {
    const std::string& image = line.parsed.image_name;
    if (mode == RunMode::Compile && path_kind(image) == PathKind::Missing) {
        print_skipped_missing(out, image);
        return;
    }
    if (counts.partly_patched.count(line.igb) != 0) {
        print_skipped_partly_patched(out, image, line.igb);
        ++counts.failed;
        return;
    }
    TransferOutcome outcome;
    if (recover_before_run(out, line.igb) &&
        run_texture(out, line.parsed.entry, mode, line.igb, image, outcome)) {
        ++counts.done;
        counts.done_lines.push_back(line.number);
        return;
    }
    ++counts.failed;
    if (outcome.fault && outcome.fault->igb_partly_patched) counts.partly_patched.insert(line.igb);
}

}  // namespace

std::optional<RunMode> all_lines_mode(const std::vector<std::string>& arguments) {
    if (arguments.size() == 1 && arguments[0] == kAllSwitch) return RunMode::Compile;
    if (arguments.size() == 2 && arguments[0] == kDecompileSwitch && arguments[1] == kAllSwitch) {
        return RunMode::Decompile;
    }
    return std::nullopt;
}

int run_all_lines(RunMode mode, const RunConsole& console) {
    std::ostream& out = console.out;
    TextureTable table = open_texture_table();
    if (table_access(table) != CfgAccess::Read) {
        const ParsedEntry missing = load_texture_entry(table, "");
        if (missing.fault) print_no_table(out, *missing.fault);
        finish_run(console, false);
        return 1;
    }
    announce_waits(out);
    // Held for the whole run, so that an interrupt ends it between lines, where it can say
    // which lines were done: a patch runs to its end, and a new image is given up.
    hold_interrupts();
    AllCounts counts;
    for (TableLine line; read_entry_line(table, line);) {
        if (line.blank) continue;
        if (line.parsed.fault) {
            print_line_fault(out, line.number, *line.parsed.fault, line.igb);
            ++counts.textures;
            ++counts.failed;
        } else if (line.parsed.image_name.empty()) {
            print_line_names_no_image(out, line.number);
        } else {
            ++counts.textures;
            run_line(out, mode, line, counts);
        }
        if (interrupt_arrived()) {
            print_all_interrupted(out, line.number, counts.done_lines);
            break;
        }
    }
    if (!interrupt_arrived())
        print_all_done(out, mode, counts.done, counts.textures, counts.failed);
    release_interrupts();  // an interrupt that arrived ends the run here
    finish_run(console, false);
    return counts.failed == 0 ? 0 : 1;
}
