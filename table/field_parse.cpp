#include "table/field_parse.h"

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

}  // namespace

ParsedEntry parse_triples(TextureFormat format, std::string_view fields) {
    ParsedEntry parsed;
    TextureEntry& entry = parsed.entry;
    entry.format = format;
    std::string_view rest = fields;
    int passes = 0;
    int slot = 0;  // 0 width, 1 height, 2 offset
    while (!rest.empty() && rest != "." && passes != kPassLimit) {
        ++passes;
        std::string_view field;
        if (!take_field(rest, field)) {
            continue;  // R is stuck; the remaining passes run out
        }
        if (slot == 0) {
            entry.width_texts.emplace_back(field);
            entry.widths.push_back(cfg_number(field));
        } else if (slot == 1) {
            entry.height_texts.emplace_back(field);
            entry.heights.push_back(cfg_number(field));
        } else {
            entry.offsets.push_back(cfg_number(field));
        }
        slot = (slot + 1) % 3;
    }
    if (passes == kPassLimit) {
        parsed.fault = TableFault{TableFaultKind::FieldList};
    } else if (format == TextureFormat::Ragb && entry.width_texts.size() > 1) {
        parsed.fault = TableFault{TableFaultKind::OneOffset};
    }
    return parsed;
}

TextureEntry parse_ps2_fields(std::string_view fields) {
    TextureEntry entry;
    entry.format = TextureFormat::Ps2;
    std::string_view rest = fields;
    std::string_view field;
    if (take_field(rest, field)) {
        entry.width_texts.emplace_back(field);
        entry.widths.push_back(cfg_number(field));
    }
    if (take_field(rest, field)) {
        entry.height_texts.emplace_back(field);
        entry.heights.push_back(cfg_number(field));
    }
    if (take_field(rest, field)) {
        entry.palette_offset = cfg_number(field);
    }
    if (take_field(rest, field)) {
        entry.offsets.push_back(cfg_number(field));
    }
    return entry;
}

std::optional<TableFault> check_entry_shape(const TextureEntry& entry) {
    switch (entry.format) {
        case TextureFormat::Ps2:
            // Fields are read as a prefix, so a texture offset means all four were there.
            if (entry.offsets.empty()) {
                return shape_fault(EntryShape::Ps2Fields);
            }
            return std::nullopt;
        case TextureFormat::Ragb:
            if (entry.offsets.empty()) {
                return shape_fault(EntryShape::RagbFields);
            }
            return std::nullopt;
        default:
            return check_dxt_levels(entry);
    }
}
