/*
 * Turns the command line into one action and its exit status. run_template_tool sorts the
 * arguments into Options, then tries the modes in a fixed order: help, --find or --add, a dropped
 * IGB file, --check, the whole cfg, one template. The cfg run and the single template both pass a
 * TextureEntry to write_template, which does the naming, the check for an existing file and the
 * writing. What fits no mode gets the help and status 1.
 */
#include "templates/template_tool.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "formats/template_header.h"
#include "formats/texture_formats.h"
#include "platform/paths.h"
#include "table/texture_table.h"
#include "templates/igb_find.h"
#include "templates/table_check.h"
#include "templates/template_messages.h"
#include "templates/whole_file.h"
#include "transfer/png.h"

namespace {

struct Options {
    bool force = false;
    bool help = false;
    bool check = false;
    bool find = false;
    bool add = false;
    std::vector<std::string> words;
};

Options read_options(const std::vector<std::string>& arguments) {
    Options options;
    for (const std::string& argument : arguments) {
        if (argument == "--force") {
            options.force = true;
        } else if (argument == "--check") {
            options.check = true;
        } else if (argument == "--find" || argument == "--add") {
            (argument == "--find" ? options.find : options.add) = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            // Whatever is not a known option lands here, a misspelt one too: "--chek" becomes a
            // word and is not refused at this point.
            options.words.push_back(argument);
        }
    }
    return options;
}

// Digits only, no sign, no trailing text, and a value that fits 32 bits.
std::optional<std::uint32_t> strict_number(const std::string& text) {
    // Ten digits reach at most 9999999999, so stoull below cannot overflow and throw. The 32-bit
    // limit is then tested on the value: 4294967295 passes, 4294967296 does not. Leading zeros
    // count towards the ten.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// Writes one entry's template. False when it could not be written.
bool write_template(const TextureEntry& entry, bool force, std::ostream& out) {
    const std::string name = template_name(entry);
    // Tested before the disk is touched, so a name with a folder or a drive in it never reaches
    // the write, even with --force.
    if (name.find_first_of("/\\:") != std::string::npos) {
        print_template_name_refused(out, name);
        return false;
    }
    // Comes before the header is built, so an entry too large for a header still counts as done if
    // its file is there.
    if (!force && path_kind(name) != PathKind::Missing) {
        print_template_already_there(out, name);
        return true;
    }
    const std::optional<std::string> header = template_header(entry);
    if (!header) {
        print_template_too_large(out, name, entry.widths[0], entry.heights[0]);
        return false;
    }
    if (!write_whole_file(name, *header)) {
        print_template_not_written(out, name);
        return false;
    }
    print_template_written(out, name);
    return true;
}

int templates_from_cfg(bool force, std::ostream& out) {
    if (path_kind(kTextureTableName) != PathKind::Regular) {
        print_no_texture_table(out);
        return 1;
    }
    TextureTable table = open_texture_table();
    bool all_good = true;
    for (TableLine line; read_entry_line(table, line);) {
        if (line.parsed.fault) {
            print_texture_table_fault(out, line.number, *line.parsed.fault, line.igb);
            all_good = false;
        } else if (!names_a_png(line.parsed.image_name)) {  // a PNG takes no template
            // The write stands left of && so that it runs even after an earlier failure; the other
            // way round, the first fault would stop all later templates.
            all_good = write_template(line.parsed.entry, force, out) && all_good;
        }
    }
    return all_good ? 0 : 1;
}

int one_template(const Options& options, std::ostream& out) {
    const KeywordRead keyword = read_format_keyword(options.words[0] + " ");
    const std::optional<std::uint32_t> width = strict_number(options.words[1]);
    const std::optional<std::uint32_t> height = strict_number(options.words[2]);
    if (keyword.fault || !keyword.fields.empty()) {  // the whole word, nothing after it
        print_unknown_format(out, options.words[0]);
        return 1;
    }
    if (!width || !height) {
        print_not_a_size(out, options.words[!width ? 1 : 2]);
        return 1;
    }
    TextureEntry entry;
    entry.format = keyword.format;
    // The texts are kept beside the numbers because the name takes the size as typed and the
    // header takes the values: 0064 stays 0064 in the name but is 64 in the header.
    entry.width_texts = {options.words[1]};
    entry.height_texts = {options.words[2]};
    entry.widths = {*width};
    entry.heights = {*height};
    return write_template(entry, options.force, out) ? 0 : 1;
}

}  // namespace

int run_template_tool(const std::vector<std::string>& arguments, std::ostream& out) {
    const Options options = read_options(arguments);
    if (options.help) {
        print_template_help(out);
        return 0;
    }
    if ((options.find || options.add) && !options.words.empty() && !options.check) {
        // With both options given, --find runs and --add is ignored.
        return options.find ? find_igb_lines(options.words, out, std::cerr)
                            : add_igb_lines(options.words, out);
    }
    if (options.find || options.add) {  // without an IGB file, or with --check
        print_template_help(out);
        return 1;
    }
    // Looks at the raw arguments, and before the words are counted, so a dropped file does not
    // fall through to the help.
    if (dropped_igb(arguments)) return add_dropped_igb(arguments[0], out);
    if (options.check && options.words.empty()) {
        return check_texture_table(out);
    }
    if (options.words.empty() && !options.check) {
        return templates_from_cfg(options.force, out);
    }
    if (options.words.size() == 3) {
        return one_template(options, out);
    }
    print_template_help(out);
    return 1;
}
