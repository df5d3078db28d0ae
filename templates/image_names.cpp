#include "templates/image_names.h"

namespace {

std::string last_component(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The name without its extension; a leading dot starts no extension.
std::string stem_of(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string folded(const std::string& name) {
    std::string text = name;
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Spaces end a name on a Texmonger.cfg line, control bytes (0x1A among them) end lines or
// files, and Windows allows none of `"*<>?|` in a file name.
std::string file_name_safe(std::string name) {
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string(" \"*<>?|").find(c) != std::string::npos) {
            c = '_';
        }
    }
    return name;
}

}  // namespace

std::string image_name_from_source(const std::string& source) {
    const std::string stem = file_name_safe(stem_of(last_component(source)));
    if (stem.find_first_not_of('.') == std::string::npos) return {};  // empty, or dots only
    return stem + ".png";
}

std::string numbered_image_name(const std::string& igb, std::size_t k) {
    return file_name_safe(stem_of(last_component(igb))) + "_" + std::to_string(k) + ".png";
}

void take_name(TakenNames& taken, const std::string& name) { taken.folded.insert(folded(name)); }

std::string unique_name(TakenNames& taken, const std::string& name) {
    const std::string stem = stem_of(name);
    const std::string extension = name.substr(stem.size());
    std::string candidate = name;
    for (std::size_t n = 2; taken.folded.count(folded(candidate)) != 0; ++n) {
        candidate = stem;
        candidate += "-" + std::to_string(n) + extension;
    }
    take_name(taken, candidate);
    return candidate;
}
