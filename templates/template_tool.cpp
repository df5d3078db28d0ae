#include "templates/template_tool.h"

#include <algorithm>
#include <optional>

#include "front/messages.h"
#include "table/texture_table.h"
#include "templates/template_header.h"
#include "transfer/argb.h"
#include "transfer/dxt.h"
#include "transfer/file_stream.h"
#include "transfer/finish_beside.h"
#include "transfer/ps2.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: texmonger-templates [--force]\n"
    "       texmonger-templates [--force] FORMAT WIDTH HEIGHT\n"
    "\n"
    "Writes the template files that Texmonger copies image headers from on Decompile,\n"
    "into the current folder.\n"
    "\n"
    "With no FORMAT, it reads Texmonger.cfg and writes the template of every line that\n"
    "parses. With FORMAT (dxt1, dxt3, dxt5, ps2 or ragb, or in capitals) and the texture's\n"
    "WIDTH and HEIGHT as decimal numbers, it writes that one template, named from the\n"
    "numbers as written (dxt5 512 256 writes 512256dxt5.dds).\n"
    "\n"
    "An existing file is left alone unless --force is given.\n"
    "Exit status: 0 when every template was written or already there, 1 otherwise.";

struct Options {
    bool force = false;
    bool help = false;
    std::vector<std::string> words;
};

Options read_options(const std::vector<std::string>& arguments) {
    Options options;
    for (const std::string& argument : arguments) {
        if (argument == "--force") {
            options.force = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else {
            options.words.push_back(argument);
        }
    }
    return options;
}

// Digits only, no sign, no trailing text, and a value that fits 32 bits.
std::optional<std::uint32_t> strict_number(const std::string& text) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::string template_name_of(const TextureEntry& entry) {
    switch (entry.format) {
        case TextureFormat::Ps2:
            return ps2_template_name(entry);
        case TextureFormat::Ragb:
            return bmp_template_name(entry);
        case TextureFormat::Dxt1:
        case TextureFormat::Dxt3:
        case TextureFormat::Dxt5:
            break;
    }
    return dxt_template_name(entry);
}

bool write_whole_file(const std::string& name, const std::string& bytes) {
    std::string temp_name;
    FileStream file = create_beside(name, temp_name);
    if (file.failed) return false;
    const bool written = stream_write(file, 0, bytes.data(), bytes.size());
    return finish_beside(file, temp_name, name, written);
}

// Writes one entry's template. False when it could not be written.
bool write_template(const TextureEntry& entry, bool force, std::ostream& out) {
    const std::string name = template_name_of(entry);
    if (name.find_first_of("/\\:") != std::string::npos) {
        print_line(out, "Refusing to write " + name +
                            ": a template name must not hold a folder or a drive");
        return false;
    }
    if (!force && path_kind(name) != PathKind::Missing) {
        print_line(out, "Already there: " + name);
        return true;
    }
    const std::optional<std::string> header = template_header(entry);
    if (!header) {
        print_line(out, "Cannot write " + name + ": " + std::to_string(entry.widths[0]) + " x " +
                            std::to_string(entry.heights[0]) +
                            " does not fit the header's size fields");
        return false;
    }
    if (!write_whole_file(name, *header)) {
        print_line(out, "Could not write " + name);
        return false;
    }
    print_line(out, "Written: " + name);
    return true;
}

int templates_from_cfg(bool force, std::ostream& out) {
    if (path_kind(kTextureTableName) != PathKind::Regular) {
        print_line(out, std::string("Could not open ") + kTextureTableName);
        return 1;
    }
    TextureTable table = open_texture_table();
    bool all_good = true;
    std::string_view line;
    for (std::size_t number = 1; read_table_line(table, line); ++number) {
        std::string_view igb;
        std::string_view rest;
        ParsedEntry parsed;
        if (!split_table_line(line, igb, rest)) {
            parsed.fault = table_fault(TableFaultKind::NoSpace);
        } else {
            parsed = parse_texture_line(rest);
        }
        if (parsed.fault) {
            print_line(out, std::string(kTextureTableName) + " line " + std::to_string(number) +
                                ": " + table_fault_summary(*parsed.fault, std::string(igb)));
            all_good = false;
        } else {
            all_good = write_template(parsed.entry, force, out) && all_good;
        }
    }
    return all_good ? 0 : 1;
}

int one_template(const Options& options, std::ostream& out) {
    const KeywordRead keyword = read_format_keyword(options.words[0] + " ");
    const std::optional<std::uint32_t> width = strict_number(options.words[1]);
    const std::optional<std::uint32_t> height = strict_number(options.words[2]);
    if (keyword.fault || !keyword.fields.empty()) {  // the whole word, nothing after it
        print_line(out,
                   "Unknown format " + options.words[0] + ": use dxt1, dxt3, dxt5, ps2 or ragb");
        return 1;
    }
    if (!width || !height) {
        print_line(out, "Width and height must be decimal numbers below 4294967296, not " +
                            options.words[!width ? 1 : 2]);
        return 1;
    }
    TextureEntry entry;
    entry.format = keyword.format;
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
        print_line(out, kHelp);
        return 0;
    }
    if (options.words.empty()) {
        return templates_from_cfg(options.force, out);
    }
    if (options.words.size() == 3) {
        return one_template(options, out);
    }
    print_line(out, kHelp);
    return 1;
}
