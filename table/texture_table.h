#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/line_names.h"
#include "table/table_fault.h"

inline constexpr const char* kTextureTableName = "Texmonger.cfg";

struct TableReader;  // the reading's buffers, kept inside texture_table.cpp

// Texmonger.cfg, open for the whole run and read line by line in text mode: every CR byte
// is dropped and a 0x1A byte ends the file, the same on every platform.
struct TextureTable {
    TextureTable();
    ~TextureTable();
    TextureTable(TextureTable&&) noexcept;
    TextureTable& operator=(TextureTable&&) noexcept;
    std::unique_ptr<TableReader> reader;
};

// Opens Texmonger.cfg in the current folder, or in `folder` (a folder part, with its
// separator). A file that cannot be opened is not reported here: the lookup then finds no
// line.
[[nodiscard]] TextureTable open_texture_table(const std::string& folder = "");
// Whether the table's file was there and could be read, and why not.
[[nodiscard]] CfgAccess table_access(const TextureTable& table);
[[nodiscard]] std::string table_reason(const TextureTable& table);
// Starts the table over from its first line, for a second look once the lookup failed.
// False when its stream cannot go back.
[[nodiscard]] bool rewind_table(TextureTable& table);

// A table over any stream, for reading text that is not on disk.
[[nodiscard]] TextureTable texture_table_from(std::unique_ptr<std::istream> stream);

// Reads the next line, without its line feed; the view stays valid until the next read.
// False at the end of the file.
[[nodiscard]] bool read_table_line(TextureTable& table_file, std::string_view& line);

// True when the line read last was longer than 64 KiB: reading stopped there, and the
// line is no entry (a FieldList fault).
[[nodiscard]] bool table_line_too_long(const TextureTable& table_file);
// True when the file starts as UTF-16 text does: no line of it can be read as text.
[[nodiscard]] bool table_is_utf16(const TextureTable& table_file);
// The NoSpace fault of a line, the `number`th of the file.
[[nodiscard]] TableFault no_space_fault(std::size_t number, std::string_view line);
// The FieldList fault of a line longer than 64 KiB, the `number`th of the file.
[[nodiscard]] TableFault line_too_long(std::size_t number);

// Splits a line at its first space into the name and the rest. False when the line has no
// space or starts with one: the NoSpace fault.
[[nodiscard]] bool split_table_line(std::string_view line, std::string_view& name,
                                    std::string_view& rest);

// Finds the line of the IGB file and returns the text after its first space in `rest`:
// the first line for the IGB name that names the run's image (image_names_match), or else
// the first line for the IGB name that names no image. When every line for the IGB name
// names another image, the lookup is an ImageUnnamed fault; with no image given, the first
// line for the IGB name is taken. A line without a space, or starting with one, read before the
// first line for the IGB name is a NoSpace fault, with its number; no line for it is NotFound, with
// what the other lines suggest went wrong (the image name's line among them).
[[nodiscard]] std::optional<TableFault> find_texture_line(TextureTable& table,
                                                          std::string_view igb_name,
                                                          std::string& rest,
                                                          std::string_view image_name = {});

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

// Every line of the file, one after the other, as the tools that read all of them see it.
struct TableLine {
    std::size_t number = 0;  // from 1
    std::string igb;         // the line's name; empty for a line without one
    ParsedEntry parsed;      // the entry, or the fault of this line alone
    bool utf8 = true;        // false when the line is not UTF-8 text
    bool blank = false;      // an empty line, which a run over every line passes by
};
// Reads and parses the next line; false at the end of the file.
[[nodiscard]] bool read_entry_line(TextureTable& table, TableLine& line);

// The whole lookup: find_texture_line, then parse_texture_line.
[[nodiscard]] ParsedEntry load_texture_entry(TextureTable& table, std::string_view igb_name,
                                             std::string_view image_name = {});
