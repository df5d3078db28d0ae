#include "front/cfg_place.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

// Whether two folder parts name the same folder; empty is the current one.
bool same_folder(const std::string& folder, const std::string& other) {
    return same_file(folder.empty() ? "." : folder, other.empty() ? "." : other);
}

// A folder part as a modder reads it: whole, and without its last separator.
std::string shown(const std::string& folder) {
    std::error_code error;
    std::string text = fs::absolute(fs::u8path(folder), error).lexically_normal().u8string();
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

}  // namespace

CfgPlace place_texture_table(TextureTable& table, std::string& igb, std::string& image) {
    CfgPlace place;
    place.lookup_igb = igb;
    const std::string folder = folder_part(igb);
    if (folder.empty()) return place;
    std::error_code error;
    if (same_folder(folder, "")) {
        place.lookup_igb = file_name_part(igb);
        return place;
    }
    if (table_access(table) != CfgAccess::Missing) return place;
    TextureTable there = open_texture_table(folder);
    if (table_access(there) == CfgAccess::Missing) {
        place.igb_folder = shown(folder);
        return place;
    }
    // The image's name must still reach it from the new folder.
    const std::string image_folder = folder_part(image);
    const std::string image_there = same_folder(image_folder, folder)
                                        ? file_name_part(image)
                                        : fs::absolute(fs::u8path(image), error).u8string();
    fs::current_path(fs::u8path(folder), error);
    if (error) return place;  // the table there is read, and the templates sought here
    table = std::move(there);
    igb = file_name_part(igb);
    image = image_there;
    place.lookup_igb = igb;
    return place;
}
