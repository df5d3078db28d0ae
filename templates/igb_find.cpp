#include "templates/igb_find.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <tuple>

#include "front/messages.h"
#include "igb/igb_listing.h"
#include "platform/paths.h"
#include "table/texture_table.h"
#include "templates/cfg_lines.h"
#include "templates/igb_lines.h"
#include "templates/igb_messages.h"
#include "templates/image_names.h"
#include "templates/table_check.h"
#include "templates/whole_file.h"

namespace {

struct Found {
    std::vector<std::string> new_lines;  // lines the cfg lacks
    std::vector<std::string> all_lines;  // every line, as --find prints it
    std::vector<std::string> notes;
    bool all_read = true;
};

// What tells lines apart: the IGB name, the kind and the offsets. Mapped to the image name.
using LineKey = std::tuple<std::string, std::string, std::vector<std::uint64_t>>;
using KnownLines = std::map<LineKey, std::string>;

KnownLines known_lines(const CfgFile& cfg) {
    KnownLines known;
    for (const KnownLine& line : cfg.lines) {
        known.emplace(LineKey{line.igb, line.keyword, line.offsets}, line.image);
    }
    return known;
}

std::string line_text(const std::string& igb, const FoundLine& line, const std::string& image) {
    std::string text = igb + " " + line.keyword;
    for (const std::uint64_t field : line.fields) text += " " + std::to_string(field);
    return text + " . " + image;
}

// Every IGB file's lines and notes, the names made unique against the cfg's and each other.
Found find_all(const std::vector<std::string>& igbs, const CfgFile& cfg) {
    Found found;
    KnownLines known = known_lines(cfg);
    TakenNames taken;
    for (const KnownLine& known : cfg.lines) {
        if (!known.image.empty()) take_name(taken, known.image);
    }
    for (const std::string& igb : igbs) {
        if (igb.find(' ') != std::string::npos) {
            found.notes.push_back(igb_name_refusal(igb));
            found.all_read = false;
            continue;
        }
        const IgbListing listing = read_igb_file(igb);
        if (listing.outcome != IgbOutcome::Read) {
            found.notes.push_back(igb_refusal(igb, listing));
            found.all_read = false;
            continue;
        }
        FoundImages images = lines_of_pictures(igb, listing);
        found.notes.insert(found.notes.end(), images.notes.begin(), images.notes.end());
        for (const FoundLine& line : images.lines) {
            const auto [there, added] =
                known.emplace(LineKey{igb, line.keyword, line.offsets}, std::string());
            if (!there->second.empty()) {  // the cfg has it, and names its image
                found.all_lines.push_back(line_text(igb, line, there->second));
                continue;
            }
            std::string name = image_name_from_source(line.source_name);
            if (name.empty()) name = numbered_image_name(igb, line.image);
            std::string unique = unique_name(taken, name);
            const std::string text = line_text(igb, line, unique);
            found.all_lines.push_back(text);
            if (!added) continue;
            found.new_lines.push_back(text);
            there->second = std::move(unique);  // so that a file named twice adds its lines once
        }
    }
    return found;
}

// Many lines at once: one write for a thousand lines, not one each.
void print_lines(std::ostream& out, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    out << text << std::flush;
}

bool ends_with_igb(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return end == ".igb";
}

}  // namespace

int find_igb_lines(const std::vector<std::string>& igbs, std::ostream& out, std::ostream& notes) {
    CfgFile cfg;
    int error = 0;
    if (!read_cfg_file(cfg, error)) cfg = CfgFile{};  // nothing to keep apart from
    const Found found = find_all(igbs, cfg);
    print_lines(out, found.all_lines);
    print_lines(notes, found.notes);
    return found.all_read ? 0 : 1;
}

int add_igb_lines(const std::vector<std::string>& igbs, std::ostream& out) {
    CfgFile cfg;
    int error = 0;
    if (!read_cfg_file(cfg, error)) {
        print_cfg_not_read(out, error);
        return 1;
    }
    const Found found = find_all(igbs, cfg);
    print_lines(out, found.notes);
    if (!found.new_lines.empty() &&
        !write_whole_file(kTextureTableName, with_lines(cfg, found.new_lines), &error)) {
        print_cfg_not_written(out, error);
        return 1;
    }
    print_lines_added(out, found.new_lines.size());
    const int check = check_texture_table(out);
    return found.all_read && check == 0 ? 0 : 1;
}

bool dropped_igb(const std::vector<std::string>& arguments) {
    return arguments.size() == 1 && ends_with_igb(arguments[0]) &&
           path_kind(arguments[0]) == PathKind::Regular;
}

int add_dropped_igb(const std::string& path, std::ostream& out) {
    // Texmonger runs where the IGB file and its cfg are, and names the file as a line does:
    // by its name alone.
    const std::string folder = folder_part(path);
    std::error_code failed;
    if (!folder.empty()) std::filesystem::current_path(std::filesystem::u8path(folder), failed);
    if (failed) {
        print_cfg_not_read(out, failed.value());
        return 1;
    }
    return add_igb_lines({path.substr(folder.size())}, out);
}
