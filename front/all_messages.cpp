/*
 * Words the notices of a run over many lines: what was skipped and why, which line is at fault,
 * and how the run ended. Faults of the table itself are handed to the single-run message
 * functions, so both kinds of run describe them alike. The functions keep no state; counts and
 * line numbers come from the caller.
 */
#include "front/all_messages.h"

#include "front/messages.h"
#include "table/texture_table.h"

void print_line_names_no_image(std::ostream& out, std::size_t line) {
    print_line(out, "Line " + std::to_string(line) +
                        " names no image; add a name such as hero_skin.png after its final dot "
                        "to include it");
}

void print_skipped_missing(std::ostream& out, const std::string& image) {
    print_line(out, "Skipped " + image + ": it does not exist");
}

void print_skipped_stopped(std::ostream& out, const std::string& image, const std::string& igb,
                           std::size_t fault_line, bool partly_patched, bool written) {
    const std::string at = " after the fault at line " + std::to_string(fault_line);
    // The file is unchanged in this case, so `written` has no bearing and is not looked at.
    if (!partly_patched) {
        print_line(out, "Skipped " + image + ": " + igb + " keeps its old bytes" + at +
                            "; run Texmonger again once that fault is mended");
        return;
    }
    print_line(out, "Skipped " + image + ": " + igb + " may be partly patched" + at +
                        (written ? ", this texture included" : ", but not this texture") +
                        "; run Texmonger on it again once that fault is mended");
}

void print_no_table(std::ostream& out, const TableFault& fault) {
    print_table_fault(out, fault, "", "");  // a single run's message, with no names to show
}

void print_line_fault(std::ostream& out, std::size_t line, const TableFault& fault,
                      const std::string& igb) {
    // One fault can have several causes, and each gets a line of its own with the line number
    // repeated.
    for (const std::string& cause : table_fault_causes(fault, igb)) {
        print_line(out, "Line " + std::to_string(line) + " of " + kTextureTableName + ": " + cause);
    }
}

void print_all_done(std::ostream& out, RunMode mode, std::size_t done, std::size_t textures,
                    std::size_t failed) {
    std::string text = (mode == RunMode::Decompile ? "Decompiled " : "Compiled ") +
                       std::to_string(done) + " of " + std::to_string(textures) + " textures";
    // Done and failed need not add up to the total, as skipped textures are in neither: "Compiled
    // 3 of 5 textures, 1 failed" leaves one skipped.
    if (failed != 0) text += ", " + std::to_string(failed) + " failed";
    print_line(out, "");
    print_line(out, text);
    print_line(out, "");
}

void print_all_interrupted(std::ostream& out, std::size_t line,
                           const std::vector<std::size_t>& done_lines) {
    std::string done;
    for (std::size_t i = 0; i < done_lines.size(); ++i) {
        if (i != 0) done += i + 1 == done_lines.size() ? " and " : ", ";
        done += std::to_string(done_lines[i]);
    }
    print_line(out, "");
    print_line(out,
               "Stopped by an interrupt at line " + std::to_string(line) +
                   (done.empty() ? ": no line was done"
                                 : ": done were line" +
                                       std::string(done_lines.size() == 1 ? " " : "s ") + done) +
                   "; no other line was begun");
}
