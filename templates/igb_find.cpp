#include "templates/igb_find.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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

const KnownLine* same_line(const std::vector<KnownLine>& lines, const std::string& igb,
                           const FoundLine& line) {
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const KnownLine& known) {
        return known.igb == igb && known.keyword == line.keyword && known.offsets == line.offsets;
    });
    return found == lines.end() ? nullptr : &*found;
}

std::string line_text(const std::string& igb, const FoundLine& line, const std::string& image) {
    std::string text = igb + " " + line.keyword;
    for (const std::uint64_t field : line.fields) text += " " + std::to_string(field);
    return text + " . " + image;
}

// Every IGB file's lines and notes, the names made unique against the cfg's and each other.
Found find_all(const std::vector<std::string>& igbs, CfgFile& cfg) {
    Found found;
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
            const KnownLine* known = same_line(cfg.lines, igb, line);
            if (known != nullptr && !known->image.empty()) {
                found.all_lines.push_back(line_text(igb, line, known->image));
                continue;
            }
            std::string name = image_name_from_source(line.source_name);
            if (name.empty()) name = numbered_image_name(igb, line.image);
            const std::string text = line_text(igb, line, unique_name(taken, name));
            found.all_lines.push_back(text);
            if (known != nullptr) continue;
            found.new_lines.push_back(text);
            KnownLine added;  // so that a file named twice adds its lines once
            if (known_line(text, added)) cfg.lines.push_back(std::move(added));
        }
    }
    return found;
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
    for (const std::string& line : found.all_lines) print_line(out, line);
    for (const std::string& note : found.notes) print_line(notes, note);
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
    for (const std::string& note : found.notes) print_line(out, note);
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
