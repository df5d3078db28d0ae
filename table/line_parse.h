#pragma once

#include <optional>
#include <string_view>

#include "table/line_names.h"
#include "table/table_fault.h"

// The parse of one Texmonger.cfg line after its IGB name: its keyword, then its fields.

// Splits the text after the name into the format keyword's TextureFormat and the field
// list. A missing, unspaced or unknown keyword is a Keyword fault, with its cause.
struct KeywordRead {
    std::optional<TableFault> fault;
    TextureFormat format = TextureFormat::Dxt1;
    std::string_view fields;
};
[[nodiscard]] KeywordRead read_format_keyword(std::string_view rest);
// The format's keyword in lower case: "dxt1", "ps2", "ragb".
[[nodiscard]] std::string_view format_keyword(TextureFormat format);

// Everything after a line's name: the keyword, the field parse for its format, and the
// shape check that refuses entries a transfer cannot follow.
[[nodiscard]] ParsedEntry parse_texture_line(std::string_view rest);
