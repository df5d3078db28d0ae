/*
 * Finds the image name at the end of a line, compares it with the run's, and gathers hints from
 * lines whose names come near the IGB name. The image functions share take_image_name, which alone
 * decides what counts as a name after the final dot.
 */
#include "table/line_names.h"

#include <cstdint>

#include "platform/paths.h"

namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only; other bytes must be equal.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Whether `name` is `part` with a folder before it, as "game/hero.igb" is to "hero.igb".
bool ends_in_part(std::string_view name, std::string_view part) {
    // The strict size test keeps the index from wrapping, and the separator keeps "superhero.igb"
    // from matching "hero.igb".
    return name.size() > part.size() && is_separator(name[name.size() - part.size() - 1]) &&
           name.substr(name.size() - part.size()) == part;
}

}  // namespace

std::string_view take_image_name(std::string_view& fields) {
    const std::size_t space = fields.rfind(' ');
    // The test for space < 2 comes first, or space - 2 would wrap.
    if (space == std::string_view::npos || space < 2 || fields.substr(space - 2, 2) != " .") {
        return {};
    }
    const std::string_view image = fields.substr(space + 1);
    if (image.empty() || image == ".") return {};
    // "256 256 4096 . skin.dds" loses 9 characters and becomes "256 256 4096 ."; where no name is
    // found, the caller's view stays whole.
    fields.remove_suffix(image.size() + 1);  // the field list ends with its dot again
    return image;
}

bool space_after_image_name(std::string_view fields) {
    const std::size_t last = fields.find_last_not_of(' ');
    if (last == std::string_view::npos || last + 1 == fields.size()) return false;
    std::string_view trimmed = fields.substr(0, last + 1);
    return !take_image_name(trimmed).empty();
}

std::string_view image_name_of(std::string_view rest) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return {};
    // A local view, so the cut does not reach `rest`.
    std::string_view fields = rest.substr(space + 1);
    return take_image_name(fields);
}

bool image_names_match(std::string_view run_image, std::string_view line_image) {
    const std::string run = file_name_part(std::string(run_image));
    // A run without an image name matches no line.
    return !run.empty() && same_name_in_folder(run, file_name_part(std::string(line_image)));
}

bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Unsigned, as a negative char would pass for a one-byte sequence.
        const auto byte = static_cast<unsigned char>(text[i]);
        // The length of the sequence, and the smallest value it may stand for.
        const std::size_t length = byte < 0x80         ? 1
                                   : byte >> 5 == 0x6  ? 2
                                   : byte >> 4 == 0xE  ? 3
                                   : byte >> 3 == 0x1E ? 4
                                                       : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps the lead byte's value bits: for C3 A9, C3 & 1F is 3, and 3 << 6 | 29 gives E9.
        std::uint32_t value = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next >> 6 != 0x2) return false;
            value = value << 6 | (next & 0x3F);
        }
        // Indexed by length: C0 80 decodes to 0, below 80, so this overlong form is refused.
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

void NearMisses::note(std::string_view name, std::string_view line, std::size_t number) {
    // Each text hint keeps its first hit, so later lines do not replace it.
    if (hints.not_utf8_line == 0 && !is_utf8(line)) hints.not_utf8_line = number;
    if (!image.empty() && name == image) hints.image_has_line = true;
    if (hints.case_match.empty() && equal_ignoring_case(name, igb)) {
        hints.case_match = std::string(name);
    }
    // Tried both ways round, as either the run's name or the line's may carry the folder.
    if (hints.path_match.empty() && (ends_in_part(igb, name) || ends_in_part(name, igb))) {
        hints.path_match = std::string(name);
    }
}
