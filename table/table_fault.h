#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "table/cfg_number.h"
#include "table/texture_entry.h"

// Why a Texmonger.cfg lookup failed. The texture table never prints: the front end turns
// a fault into its fixed message lines, and the details below into a line of advice.
enum class TableFaultKind {
    NoSpace,       // a line read during the search has no space, or begins with one
    NotFound,      // no line for the IGB file, or no readable Texmonger.cfg
    Keyword,       // the format keyword is missing, not followed by a space, or unknown
    FieldList,     // a field list that cannot be read within its 99 fields
    OneOffset,     // a ragb, bgra or bgr line with more than one width
    NotANumber,    // a size or offset field that is not a decimal number up to 4294967295
    Unfollowable,  // a line the transfer cannot follow; see EntryShape
    ImageUnnamed,  // every line for the IGB file names an image, none of them the run's
    Utf16,         // Texmonger.cfg is saved as UTF-16: a byte-order mark, or 0 bytes
};

// What makes an entry one that the transfer cannot follow.
enum class EntryShape {
    NoTriple,          // a dxt line without a single complete triple
    IncompleteTriple,  // a dxt line whose fields end inside a triple
    ZeroWidth,         // a later dxt level of width 0
    WidthNotHalving,   // a later dxt width that is not the previous one halved
    Ps2Fields,         // a ps2 line with fewer than four fields
    RagbFields,        // a ragb, bgra or bgr line with fewer than three fields
    LevelTooLarge,     // a level whose bytes do not fit 32 bits
};

// Keyword: what is wrong where the format keyword belongs.
enum class KeywordCause {
    TwoSpaces,  // the text after the name starts with a space
    Tab,        // a tab where the space after the keyword belongs
    Missing,    // nothing after the name's space
    NoFields,   // a known keyword with no space after it
    Unknown,    // any other word
};

// FieldList: where the parse stalled.
enum class FieldListCause {
    TwoSpaces,            // two spaces in a row
    NoSpaceAtEnd,         // the last field has no space after it
    TextAfterDot,         // the final dot has text after it
    TooManyFields,        // more than 99
    LineTooLong,          // the line passes 64 KiB: reading stopped there
    SpaceAfterImageName,  // ". NAME" with a space after NAME
};

// What Texmonger.cfg holds that comes near the IGB name: the likely mistake behind NotFound.
enum class CfgAccess { Read, Missing, Unreadable };
struct NotFoundHints {
    CfgAccess access = CfgAccess::Read;
    std::string folder;             // the current folder, where Texmonger.cfg is looked up
    std::string reason;             // Unreadable: the system's reason
    bool switch_alone = false;      // "-xdds" taken as the IGB name of a two-argument run
    bool image_has_line = false;    // the arguments were swapped
    std::string case_match;         // a line's name that differs only in case
    std::string path_match;         // a line's name that differs only by its folder
    bool cfg_txt = false;           // Missing: Texmonger.cfg.txt is there, as Notepad names it
    std::size_t not_utf8_line = 0;  // the first line that is not UTF-8 text, counted from 1
    std::string igb_folder;         // Missing: the IGB name's own folder, looked in too
};

struct TableFault {
    TableFaultKind kind = TableFaultKind::NotFound;
    EntryShape shape = EntryShape::NoTriple;  // Unfollowable only
    std::size_t level = 0;                    // ZeroWidth, WidthNotHalving, LevelTooLarge
    std::uint32_t width = 0;                  // WidthNotHalving, LevelTooLarge: the level's width
    std::uint32_t height = 0;                 // LevelTooLarge: the level's height
    TextureFormat format = TextureFormat::Dxt1;  // LevelTooLarge, OneOffset: the line's format
    std::uint32_t previous_width = 0;            // WidthNotHalving: the listed width before it
    std::size_t line_number = 0;                 // NoSpace, LineTooLong: counted from 1
    KeywordCause keyword_cause = KeywordCause::Unknown;
    FieldListCause field_list_cause = FieldListCause::TooManyFields;
    std::string text;     // Keyword: the word found; NotANumber: the field as written
    NumberCheck number;   // NotANumber
    NotFoundHints hints;  // NotFound
    // ImageUnnamed: the images the lines name, and the run's (in `text`, without its folder).
    std::vector<std::string> image_names;
    bool tab = false;  // NoSpace: the line has tabs, as a line typed with Tab does
};

[[nodiscard]] inline TableFault table_fault(TableFaultKind kind) {
    TableFault fault;
    fault.kind = kind;
    return fault;
}

// Either an entry or the fault that stopped its parse.
struct ParsedEntry {
    TextureEntry entry;
    std::optional<TableFault> fault;
    std::string image_name;  // the image the line names, if any
};
