/*
 * Turns the text after a line's IGB name into a ParsedEntry, in stages that each stop at the first
 * fault: keyword, image name, fields by the kind's FieldList, then the shape check.
 */
#include "table/line_parse.h"

#include <string>
#include <utility>

#include "table/field_parse.h"

std::string_view format_keyword(TextureFormat format) { return traits_of(format).keyword; }

KeywordRead read_format_keyword(std::string_view rest) {
    KeywordRead read;
    const std::size_t space = rest.find(' ');
    // With no space, npos makes this the whole text.
    const std::string_view keyword = rest.substr(0, space);
    read.fields = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    // In code order, which is the order the keywords are compared in.
    for (const FormatTraits& known : all_kinds()) {
        // Only all-lower or all-upper spellings match; "Dxt1" is Unknown.
        if (keyword == known.keyword || keyword == known.upper_keyword) {
            read.format = known.format;
            if (space != std::string_view::npos) return read;
            read.fault = table_fault(TableFaultKind::Keyword);
            read.fault->keyword_cause = KeywordCause::NoFields;
            read.fault->text = std::string(keyword);
            return read;
        }
    }
    read.fault = table_fault(TableFaultKind::Keyword);
    // The order matters: rest[0] is read only once `rest` is known not to be empty. "dxt1\t256 0"
    // yields the word "dxt1\t256", hence Tab.
    read.fault->keyword_cause = rest.empty()     ? KeywordCause::Missing
                                : rest[0] == ' ' ? KeywordCause::TwoSpaces
                                : keyword.find('\t') != std::string_view::npos
                                    ? KeywordCause::Tab
                                    : KeywordCause::Unknown;
    read.fault->text = std::string(keyword);
    return read;
}

ParsedEntry parse_texture_line(std::string_view rest) {
    ParsedEntry parsed;
    const KeywordRead keyword = read_format_keyword(rest);
    if ((parsed.fault = keyword.fault)) {
        return parsed;
    }
    std::string_view fields = keyword.fields;
    // Must come before take_image_name, which looks after the last space and would find no name
    // there.
    if (space_after_image_name(fields)) {
        parsed.fault = table_fault(TableFaultKind::FieldList);
        parsed.fault->field_list_cause = FieldListCause::SpaceAfterImageName;
        return parsed;
    }
    parsed.image_name = std::string(take_image_name(fields));
    if (traits_of(keyword.format).fields == FieldList::Ps2) {
        parsed.entry = parse_ps2_fields(fields, &parsed.fault);
        if (parsed.fault) {
            return parsed;
        }
    } else {
        // parse_triples returns a whole new ParsedEntry, so the name is set aside and put back,
        // even when the parse fails.
        std::string image_name = std::move(parsed.image_name);
        parsed = parse_triples(keyword.format, fields);
        parsed.image_name = std::move(image_name);
        if (parsed.fault) {
            return parsed;
        }
    }
    // Reached only with fields that parsed, so this fault replaces no earlier one.
    parsed.fault = check_entry_shape(parsed.entry);
    return parsed;
}
