#include "front/run_all.h"

#include <algorithm>

#include "front/all_lines.h"
#include "front/all_messages.h"
#include "front/igb_group_run.h"
#include "front/line_run.h"
#include "front/messages.h"
#include "front/mode_switch.h"
#include "platform/interrupts.h"
#include "table/texture_table.h"

namespace {

bool names_an_image(const TableLine& line) {
    return !line.parsed.fault && !line.parsed.image_name.empty();
}

// A Decompile's line that names an image: its single run.
void decompile_line(std::ostream& out, const TableLine& line, AllCounts& counts) {
    const std::string& image = line.parsed.image_name;
    ++counts.textures;
    TransferOutcome outcome;
    if (recover_before_run(out, line.igb) &&
        run_texture(out, line.parsed.entry, RunMode::Decompile, line.igb, image, outcome)) {
        ++counts.done;
        counts.done_lines.push_back(line.number);
        return;
    }
    ++counts.failed;
}

// A line that a run over every line does not transfer: one that cannot be read, or one
// that names no image.
void report_line(std::ostream& out, const TableLine& line, AllCounts& counts) {
    if (line.parsed.fault) {
        print_line_fault(out, line.number, *line.parsed.fault, line.igb);
        ++counts.textures;
        ++counts.failed;
    } else {
        print_line_names_no_image(out, line.number);
    }
}

// The places of every later line of the same IGB file that names an image, from `first` on.
std::vector<std::size_t> lines_of_igb(const std::vector<TableLine>& lines, std::size_t first,
                                      std::vector<bool>& taken) {
    std::vector<std::size_t> members;
    for (std::size_t i = first; i < lines.size(); ++i) {
        if (!taken[i] && names_an_image(lines[i]) && lines[i].igb == lines[first].igb) {
            members.push_back(i);
            taken[i] = true;
        }
    }
    return members;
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
    // Held for the whole run, so that an interrupt ends it between lines, where it can say
    // which lines were done: a patch runs to the end of its line, and a new image is given up.
    hold_interrupts();
    std::vector<TableLine> lines;
    for (TableLine line; read_entry_line(table, line);) {
        if (!line.blank) lines.push_back(std::move(line));
    }
    AllCounts counts;
    counts.done_lines.reserve(lines.size());
    LineReports reports;
    reports.texts.resize(lines.size());
    // A Compile does all the lines of one IGB file together, at the first of them; every
    // report still comes in cfg order.
    std::vector<bool> taken(lines.size());
    std::size_t interrupted_at = 0;
    for (std::size_t i = 0; i < lines.size() && interrupted_at == 0; ++i) {
        if (taken[i]) continue;
        const TableLine& line = lines[i];
        if (mode == RunMode::Compile && names_an_image(line)) {
            interrupted_at =
                compile_igb_lines(out, lines, lines_of_igb(lines, i, taken), counts, reports);
        } else {
            taken[i] = true;
            // Every line before this one is out, so this one is printed as it goes.
            if (names_an_image(line)) {
                decompile_line(out, line, counts);
            } else {
                report_line(out, line, counts);
            }
            reports.texts[i] = std::string();
        }
        if (interrupted_at == 0 && interrupt_arrived()) interrupted_at = line.number;
        reports.print_ready(out);
    }
    if (interrupted_at != 0) {
        reports.print_ready(out, true);
        std::sort(counts.done_lines.begin(), counts.done_lines.end());
        print_all_interrupted(out, interrupted_at, counts.done_lines);
    } else {
        print_all_done(out, mode, counts.done, counts.textures, counts.failed);
    }
    release_interrupts();  // an interrupt that arrived ends the run here
    finish_run(console, false);
    return counts.failed == 0 ? 0 : 1;
}
