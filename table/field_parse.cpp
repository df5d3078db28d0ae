#include "table/field_parse.h"

#include <limits>

#include "table/cfg_number.h"

namespace {

constexpr int kPassLimit = 100;  // so at most 99 fields fit

// Takes the text before R's first space as a field, unless R has no space or starts with one.
bool take_field(std::string_view& rest, std::string_view& field) {
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos || space == 0) {
        return false;
    }
    field = rest.substr(0, space);
    rest.remove_prefix(space + 1);
    return true;
}

TableFault shape_fault(EntryShape shape) {
    TableFault fault;
    fault.kind = TableFaultKind::Unfollowable;
    fault.shape = shape;
    return fault;
}

// Where a stuck list stalled: R starts with a space, comes after a dot, or ends without one.
FieldListCause stall_cause(std::string_view rest, bool after_dot) {
    if (!rest.empty() && rest[0] == ' ') return FieldListCause::TwoSpaces;
    if (after_dot || rest[0] == '.') return FieldListCause::TextAfterDot;
    return FieldListCause::NoSpaceAtEnd;
}

// Notes the first field that is not a decimal number, to refuse once the parse is done.
void note_number(std::string_view field, std::optional<TableFault>& bad_number) {
    const NumberCheck check = check_cfg_number(field);
    if (check.problem == NumberProblem::None || bad_number) return;
    TableFault fault = table_fault(TableFaultKind::NotANumber);
    fault.text = std::string(field);
    fault.number = check;
    bad_number = fault;
}

std::uint32_t take_number(std::string_view field, std::optional<TableFault>& bad_number) {
    note_number(field, bad_number);
    return cfg_number(field);
}

bool is_halving_of(std::uint32_t width, std::uint32_t previous) {
    for (std::uint32_t e = previous / 2; e != 0; e /= 2) {
        if (e == width) {
            return true;
        }
    }
    return false;
}

std::optional<TableFault> check_dxt_levels(const TextureEntry& entry) {
    if (entry.offsets.empty()) {
        return shape_fault(entry.widths.empty() ? EntryShape::NoTriple
                                                : EntryShape::IncompleteTriple);
    }
    if (entry.widths.size() != entry.offsets.size()) {
        return shape_fault(EntryShape::IncompleteTriple);
    }
    for (std::size_t k = 1; k < entry.widths.size(); ++k) {
        const std::uint32_t width = entry.widths[k];
        if (width == 0 || !is_halving_of(width, entry.widths[k - 1])) {
            TableFault fault =
                shape_fault(width == 0 ? EntryShape::ZeroWidth : EntryShape::WidthNotHalving);
            fault.level = k;
            fault.width = width;
            fault.previous_width = entry.widths[k - 1];
            return fault;
        }
    }
    return std::nullopt;
}

// A level that needs more than 32 bits of bytes would wrap where the blocks are counted.
std::optional<TableFault> check_level_sizes(const TextureEntry& entry) {
    for (std::size_t k = 0; k < entry.widths.size() && k < entry.heights.size(); ++k) {
        if (level_bytes(entry.format, entry.widths[k], entry.heights[k]) > 0xFFFFFFFFu) {
            TableFault fault = shape_fault(EntryShape::LevelTooLarge);
            fault.level = k;
            fault.width = entry.widths[k];
            fault.height = entry.heights[k];
            fault.format = entry.format;
            return fault;
        }
    }
    return std::nullopt;
}

std::optional<TableFault> check_fields(const TextureEntry& entry) {
    const FormatTraits& kind = traits_of(entry.format);
    switch (kind.fields) {
        case FieldList::Ps2:
            // Fields are read as a prefix, so a texture offset means all four were there.
            if (entry.offsets.empty()) {
                return shape_fault(EntryShape::Ps2Fields);
            }
            return std::nullopt;
        case FieldList::Triples:
            break;
    }
    if (kind.has_levels) return check_dxt_levels(entry);
    if (entry.offsets.empty()) {
        return shape_fault(EntryShape::RagbFields);
    }
    return std::nullopt;
}

}  // namespace

ParsedEntry parse_triples(TextureFormat format, std::string_view fields) {
    ParsedEntry parsed;
    TextureEntry& entry = parsed.entry;
    entry.format = format;
    std::string_view rest = fields;
    int passes = 0;
    int slot = 0;  // 0 width, 1 height, 2 offset
    std::string_view field;
    std::optional<FieldListCause> stalled;
    bool after_dot = false;  // a lone "." was taken as a field: what follows is after it
    std::optional<TableFault> bad_number;
    while (!rest.empty() && rest != "." && passes != kPassLimit) {
        ++passes;
        if (!take_field(rest, field)) {
            if (!stalled) stalled = stall_cause(rest, after_dot);
            continue;  // R is stuck; the remaining passes run out
        }
        after_dot = after_dot || field == ".";
        if (slot == 0) {
            entry.width_texts.emplace_back(field);
            entry.widths.push_back(take_number(field, bad_number));
        } else if (slot == 1) {
            entry.height_texts.emplace_back(field);
            entry.heights.push_back(take_number(field, bad_number));
        } else {
            entry.offsets.push_back(take_number(field, bad_number));
        }
        slot = (slot + 1) % 3;
    }
    if (passes == kPassLimit) {
        parsed.fault = table_fault(TableFaultKind::FieldList);
        parsed.fault->field_list_cause = stalled.value_or(FieldListCause::TooManyFields);
    } else if (!traits_of(format).has_levels && entry.width_texts.size() > 1) {
        parsed.fault = table_fault(TableFaultKind::OneOffset);
        parsed.fault->format = format;
    } else {
        parsed.fault = bad_number;
    }
    return parsed;
}

TextureEntry parse_ps2_fields(std::string_view fields, std::optional<TableFault>* bad_number) {
    std::optional<TableFault> first_bad;
    TextureEntry entry;
    entry.format = TextureFormat::Ps2;
    std::string_view rest = fields;
    std::string_view field;
    if (take_field(rest, field)) {
        entry.width_texts.emplace_back(field);
        entry.widths.push_back(take_number(field, first_bad));
    }
    if (take_field(rest, field)) {
        entry.height_texts.emplace_back(field);
        entry.heights.push_back(take_number(field, first_bad));
    }
    if (take_field(rest, field)) {
        entry.palette_offset = take_number(field, first_bad);
    }
    if (take_field(rest, field)) {
        entry.offsets.push_back(take_number(field, first_bad));
    }
    if (bad_number != nullptr) *bad_number = first_bad;
    return entry;
}

std::optional<TableFault> check_entry_shape(const TextureEntry& entry) {
    std::optional<TableFault> fault = check_fields(entry);
    return fault ? fault : check_level_sizes(entry);
}

std::uint64_t level_bytes(TextureFormat format, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return 0;  // no texel, so no block either
    const FormatTraits& kind = traits_of(format);
    if (kind.block_bytes == 0) return std::uint64_t{width} * height * kind.texel_bytes;
    const std::uint64_t unit = kind.block_bytes;
    constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
    // A level below 4 x 4, or a side that is not a multiple of 4, still takes whole blocks.
    const std::uint64_t blocks =
        ((std::uint64_t{width} + 3) / 4) * ((std::uint64_t{height} + 3) / 4);
    return blocks > kMost / unit ? kMost : blocks * unit;
}
