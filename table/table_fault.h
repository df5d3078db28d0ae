#pragma once

#include <cstdint>
#include <optional>

#include "table/texture_entry.h"

// Why a Texmonger.cfg lookup failed. The texture table never prints: the front end turns
// a fault into its fixed message lines.
enum class TableFaultKind {
    NoSpace,      // a line read during the search has no space, or begins with one
    NotFound,     // no line for the IGB file, or no readable Texmonger.cfg
    Keyword,      // the format keyword is missing, not followed by a space, or unknown
    FieldList,    // a field list that cannot be read within its 99 fields
    OneOffset,    // a ragb line with more than one width
    Unfollowable  // a line the transfer cannot follow; see EntryShape
};

// What makes an entry one that the transfer cannot follow.
enum class EntryShape {
    NoTriple,          // a dxt line without a single complete triple
    IncompleteTriple,  // a dxt line whose fields end inside a triple
    ZeroWidth,         // a later dxt level of width 0
    WidthNotHalving,   // a later dxt width that is not the previous one halved
    Ps2Fields,         // a ps2 line with fewer than four fields
    RagbFields         // a ragb line with fewer than three fields
};

struct TableFault {
    TableFaultKind kind = TableFaultKind::NotFound;
    EntryShape shape = EntryShape::NoTriple;  // Unfollowable only
    std::size_t level = 0;                    // ZeroWidth, WidthNotHalving
    std::uint32_t width = 0;                  // WidthNotHalving: the level's width
    std::uint32_t previous_width = 0;         // WidthNotHalving: the listed width before it
};

// Either an entry or the fault that stopped its parse.
struct ParsedEntry {
    TextureEntry entry;
    std::optional<TableFault> fault;
};
