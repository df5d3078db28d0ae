#pragma once

#include <set>
#include <string>

// The image names that texmonger-templates gives the lines it writes.

// An image's name from its source name in the IGB file: the last path component (after
// `\` or `/`), its extension replaced by .png, spaces and characters that no file name on
// Windows may hold made `_`. Empty when the source name gives none.
[[nodiscard]] std::string image_name_from_source(const std::string& source);

// The name for an image without one: the IGB name's stem, `_`, and k (from 1).
[[nodiscard]] std::string numbered_image_name(const std::string& igb, std::size_t k);

// Names already taken, compared as Windows compares file names (ASCII case ignored).
struct TakenNames {
    std::set<std::string> folded;
};
void take_name(TakenNames& taken, const std::string& name);
// `name`, or the first of name-2, name-3, ... (before the extension) not taken yet; the
// result is taken.
[[nodiscard]] std::string unique_name(TakenNames& taken, const std::string& name);
