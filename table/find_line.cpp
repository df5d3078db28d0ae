#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "table/line_names.h"
#include "table/texture_table.h"

// The lookup of a run's line, and what a failed one says about the likely mistake.

namespace {

// Reads every line again for the names that come near the IGB name. Only a failed lookup
// pays for it: the search itself compares each name once.
NotFoundHints near_misses(TextureTable& table, std::string_view igb, std::string_view image) {
    NearMisses misses{igb, image, {}};
    std::string_view line;
    std::string_view name;
    std::string_view rest;
    if (rewind_table(table)) {
        for (std::size_t number = 1; read_table_line(table, line); ++number) {
            if (split_table_line(line, name, rest)) misses.note(name, line, number);
        }
    }
    return misses.hints;
}

TableFault not_found(const TextureTable& table, NotFoundHints hints) {
    TableFault fault = table_fault(TableFaultKind::NotFound);
    hints.access = table_access(table);
    hints.reason = table_reason(table);
    std::error_code error;
    hints.folder = std::filesystem::current_path(error).u8string();
    hints.cfg_txt =
        hints.access == CfgAccess::Missing &&
        std::filesystem::is_regular_file(std::string(kTextureTableName) + ".txt", error);
    fault.hints = std::move(hints);
    return fault;
}

}  // namespace

std::optional<TableFault> find_texture_line(TextureTable& table, std::string_view igb_name,
                                            std::string& rest, std::string_view image_name) {
    std::string_view line;
    std::string_view name;
    std::string_view after_name;
    bool found = false;              // a line for the IGB file
    bool unnamed = false;            // `rest` holds the first line for it that names no image
    std::string first;               // the first line for it, for a lookup that gives no image
    std::vector<std::string> named;  // the images its lines name, each once
    for (std::size_t number = 1; read_table_line(table, line); ++number) {
        if (table_is_utf16(table)) return table_fault(TableFaultKind::Utf16);
        // After the first line for the IGB file, lines are only looked through for one that
        // names the run's image; their faults change nothing.
        if (table_line_too_long(table)) {
            if (found) break;
            return line_too_long(number);
        }
        if (!split_table_line(line, name, after_name)) {
            if (found) continue;
            return no_space_fault(number, line);
        }
        if (name != igb_name) continue;
        if (!found) first.assign(after_name);
        found = true;
        const std::string_view line_image = image_name_of(after_name);
        if (line_image.empty()) {
            if (!unnamed) rest.assign(after_name);
            unnamed = true;
        } else if (image_names_match(image_name, line_image)) {
            rest.assign(after_name);
            return std::nullopt;
        } else if (std::find(named.begin(), named.end(), line_image) == named.end()) {
            named.emplace_back(line_image);
        }
    }
    if (unnamed) return std::nullopt;
    if (found && image_name.empty()) {
        rest = std::move(first);
        return std::nullopt;
    }
    if (found) {
        // Every line names another image: taking one would patch another texture.
        TableFault fault = table_fault(TableFaultKind::ImageUnnamed);
        fault.image_names = std::move(named);
        fault.text = file_name_part(std::string(image_name));
        return fault;
    }
    return not_found(table, near_misses(table, igb_name, image_name));
}

ParsedEntry load_texture_entry(TextureTable& table, std::string_view igb_name,
                               std::string_view image_name) {
    std::string rest;
    if (std::optional<TableFault> fault = find_texture_line(table, igb_name, rest, image_name)) {
        ParsedEntry parsed;
        parsed.fault = fault;
        return parsed;
    }
    return parse_texture_line(rest);
}
