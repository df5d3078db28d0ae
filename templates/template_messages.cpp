/*
 * Composes the wording that texmonger-templates shows and hands each finished text to print_line,
 * on the stream the caller chose. The cfg's name and the format keywords come from
 * kTextureTableName and keyword_list(), in the help as in the errors, so the texts follow when
 * either changes. Nothing here returns a status or stops the run: the caller prints, then decides.
 * print_no_texture_table also looks at the disk, to see whether advice is due.
 */
#include "templates/template_messages.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "front/advice_messages.h"
#include "front/messages.h"
#include "table/keyword_list.h"
#include "table/texture_table.h"

namespace {

// {cfg} and {keywords} stand for the cfg's name and the format keywords.
constexpr std::string_view kHelp =
    "Usage: texmonger-templates [--force]\n"
    "       texmonger-templates [--force] FORMAT WIDTH HEIGHT\n"
    "       texmonger-templates --check\n"
    "       texmonger-templates --find IGB...\n"
    "       texmonger-templates --add IGB...\n"
    "\n"
    "Writes the template files that Texmonger copies image headers from on Decompile,\n"
    "into the current folder.\n"
    "\n"
    "With no FORMAT, it reads {cfg} and writes the template of every line that\n"
    "parses. With FORMAT ({keywords}, or in capitals) and\n"
    "the texture's WIDTH and HEIGHT as decimal numbers, it writes that one template, named\n"
    "from the numbers as written (dxt5 512 256 writes 512256dxt5.dds, bgr 64 32 writes\n"
    "6432bgr.bmp).\n"
    "\n"
    "A Decompile or Compile of a PNG needs no template: texmonger-templates is only for\n"
    "DDS and BMP images.\n"
    "\n"
    "An existing file is left alone unless --force is given.\n"
    "Exit status: 0 when every template was written or already there, 1 otherwise.\n"
    "\n"
    "texmonger-templates --check reads every line of {cfg} and writes nothing. It\n"
    "reports each line's faults; for an IGB file that is here, what a Decompile would read\n"
    "past its end; ranges of one line, or of two lines for one IGB file, that overlap; and\n"
    "a line that is never used because an earlier one has its IGB name and it names no\n"
    "image. Exit status: 0 when it found no problem, 1 otherwise.\n"
    "\n"
    "texmonger-templates --find reads each IGB file's own tables and prints a {cfg}\n"
    "line for every texture that a line can move (dxt1, dxt3, dxt5, ps2, bgr, bgra), and\n"
    "on standard error why the others get none. --add appends the lines that\n"
    "{cfg} lacks, then checks it as --check does. An IGB file dropped on\n"
    "texmonger-templates is --add. Exit status: 0 when every file was read, 1 otherwise.";

// The help with the cfg's name and the keyword list, from their one home.
std::string filled_help() {
    // The fills are applied in this order over the whole text; a token added to kHelp needs a pair
    // here, or it is printed with its braces.
    const std::pair<std::string_view, std::string> fills[] = {{"{cfg}", kTextureTableName},
                                                              {"{keywords}", keyword_list()}};
    std::string text(kHelp);
    for (const auto& [token, value] : fills) {
        // The search resumes after the inserted value, not at it, so a value that held its own
        // token could not loop for ever. With {cfg} at 40 and a value of 13 characters, the next
        // search starts at 53.
        for (std::size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size())) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

}  // namespace

void print_template_help(std::ostream& out) { print_line(out, filled_help()); }

void print_template_written(std::ostream& out, const std::string& name) {
    print_line(out, "Written: " + name);
}

void print_template_already_there(std::ostream& out, const std::string& name) {
    print_line(out, "Already there: " + name);
}

void print_template_name_refused(std::ostream& out, const std::string& name) {
    print_line(out,
               "Refusing to write " + name + ": a template name must not hold a folder or a drive");
}

// For an entry that template_header gives no header for. A BMP of 32768 x 32768 has 2^30 texels of
// 4 bytes, so 2^32 bytes, one more than a 32-bit field holds.
void print_template_too_large(std::ostream& out, const std::string& name, std::uint32_t width,
                              std::uint32_t height) {
    print_line(out, "Cannot write " + name + ": " + std::to_string(width) + " x " +
                        std::to_string(height) + " does not fit the header's size fields");
}

void print_template_not_written(std::ostream& out, const std::string& name) {
    print_line(out, "Could not write " + name);
}

void print_no_texture_table(std::ostream& out) {
    print_line(out, std::string("Could not open ") + kTextureTableName);
    std::error_code error;
    // Looks for the cfg under its name with .txt added, and gives the advice only when that is a
    // regular file. The error_code overload does not throw: a failed lookup counts as no such
    // file, and the advice is left out.
    if (std::filesystem::is_regular_file(std::string(kTextureTableName) + ".txt", error)) {
        print_line(out, cfg_txt_advice());
    }
}

void print_not_utf8(std::ostream& out, std::size_t line) {
    print_check_finding(
        out, line,
        "The line is not UTF-8 text; save " + std::string(kTextureTableName) + " as UTF-8");
}

void print_texture_table_fault(std::ostream& out, std::size_t line, const TableFault& fault,
                               const std::string& igb) {
    const std::vector<std::string> causes = table_fault_causes(fault, igb);
    // The first cause carries the cfg's name and the line number, and further ones follow on their
    // own lines, indented by two spaces. An empty list of causes prints nothing.
    for (std::size_t i = 0; i < causes.size(); ++i) {
        print_line(out, i == 0 ? std::string(kTextureTableName) + " line " + std::to_string(line) +
                                     ": " + causes[0]
                               : "  " + causes[i]);
    }
}

void print_check_finding(std::ostream& out, std::size_t line, const std::string& finding) {
    print_line(out,
               std::string(kTextureTableName) + " line " + std::to_string(line) + ": " + finding);
}

void print_check_summary(std::ostream& out, std::size_t lines, int problems) {
    // Each count picks its own singular, so 1 and 2 give "1 line checked, 2 problems", and 0 takes
    // the plural.
    print_line(out, std::string(kTextureTableName) + ": " + std::to_string(lines) +
                        (lines == 1 ? " line" : " lines") + " checked, " +
                        std::to_string(problems) + (problems == 1 ? " problem" : " problems"));
}

void print_unknown_format(std::ostream& out, const std::string& word) {
    print_line(out, "Unknown format " + word + ": use " + keyword_list());
}

void print_not_a_size(std::ostream& out, const std::string& word) {
    // The bound is 2^32 and must agree with strict_number in template_tool.cpp, which refuses that
    // value and above.
    print_line(out, "Width and height must be decimal numbers below 4294967296, not " + word);
}

void print_templates_stopped(std::ostream& out, const char* what) {
    print_line(out, std::string("texmonger-templates stopped: ") + what);
}
