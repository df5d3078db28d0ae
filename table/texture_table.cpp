/*
 * Turns the bytes of a table into lines, and lines into parsed entries or faults. Bytes pass from
 * a stream through refill into a 64 KiB chunk; read_table_line cuts lines out of it, and
 * parse_texture_line hands the text after a name to the keyword, image name and field parsers in
 * turn. The reading state sits in one TableReader on the heap, so a line's view points into its
 * buffers and goes stale at the next read. A table that could not be opened still has a reader,
 * without a stream, and reads as empty.
 */
#include "table/texture_table.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "table/field_parse.h"
#include "table/line_names.h"

struct TableReader {
    std::unique_ptr<std::istream> stream;  // null when the file could not be opened
    std::vector<char> storage;
    char* chunk = nullptr;  // page-aligned inside storage: the kernel copies there fastest
    // The unread bytes are chunk[next, end); both at 0 make the next read refill.
    std::size_t next = 0;
    std::size_t end = 0;
    // Set by an empty read, a 0x1A byte, an overlong line or a UTF-16 file. Bytes may still be
    // left in the chunk then, and they must not be read.
    bool ended = false;
    bool chunk_is_plain = false;  // no CR and no 0x1A anywhere in the chunk
    bool at_start = true;         // no chunk read yet: a byte-order mark may come first
    bool too_long = false;        // the line read last passed kLongestLine; reading stopped
    bool utf16 = false;           // the file starts as UTF-16 text does
    std::string line;             // the line being assembled
    CfgAccess access = CfgAccess::Read;
    std::string reason;  // Unreadable: why
};

// Defaulted here and not in the header, because unique_ptr can destroy a TableReader only where
// its type is complete.
TextureTable::TextureTable() = default;
TextureTable::~TextureTable() = default;
TextureTable::TextureTable(TextureTable&&) noexcept = default;
TextureTable& TextureTable::operator=(TextureTable&&) noexcept = default;

namespace {

constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
// No real line comes near it; a file without line ends must not fill the memory.
constexpr std::size_t kLongestLine = std::size_t{64} * 1024;
constexpr std::size_t kPageBytes = 4096;
constexpr char kEndOfFileByte = 0x1A;

// True when [begin, end) holds no CR and no 0x1A, so its lines need no change.
bool is_plain(const char* begin, const char* end) {
    return std::memchr(begin, '\r', end - begin) == nullptr &&
           std::memchr(begin, kEndOfFileByte, end - begin) == nullptr;
}

// Overwrites the chunk with the next bytes of the stream, so views into the old chunk are stale
// afterwards. A short read still returns true; the read after it gets 0 bytes, and that one ends
// the table.
bool refill(TableReader& table) {
    if (!table.stream) {
        return false;
    }
    table.stream->read(table.chunk, static_cast<std::streamsize>(kChunkBytes));
    table.end = static_cast<std::size_t>(table.stream->gcount());
    table.next = 0;
    table.chunk_is_plain = is_plain(table.chunk, table.chunk + table.end);
    // Notepad and other editors put a UTF-8 byte-order mark first; it is no part of a name.
    if (table.at_start && table.end >= 3 && std::memcmp(table.chunk, "\xEF\xBB\xBF", 3) == 0) {
        // A file of nothing but the mark gets next == end here, so the following refill finds no
        // bytes and no line comes out.
        table.next = 3;
    }
    // Notepad's "Unicode": a UTF-16 byte-order mark, or a 0 byte beside each character.
    if (table.at_start) {
        // Only the first line is searched for a 0 byte. "a" and a line feed in little-endian
        // UTF-16 are 61 00 0A 00: the feed is at index 2 and the 0 at index 1, so it is found even
        // without a mark.
        const char* feed = static_cast<const char*>(std::memchr(table.chunk, '\n', table.end));
        const std::size_t first_line = feed != nullptr ? feed - table.chunk : table.end;
        table.utf16 = (table.end >= 2 && (std::memcmp(table.chunk, "\xFF\xFE", 2) == 0 ||
                                          std::memcmp(table.chunk, "\xFE\xFF", 2) == 0)) ||
                      std::memchr(table.chunk, '\0', first_line) != nullptr;
    }
    table.at_start = false;
    if (table.end == 0) {
        table.ended = true;
    }
    return table.end != 0;
}

// Appends bytes to the line being built, without CRs. False when a 0x1A ends the file.
bool append_text(TableReader& table, const char* begin, const char* end) {
    // The cut at 0x1A comes before the CR search, so nothing behind that byte reaches the line.
    const char* stop = static_cast<const char*>(std::memchr(begin, kEndOfFileByte, end - begin));
    if (stop != nullptr) {
        end = stop;
    }
    // Copies the runs between CRs: "two\rthree" is appended as "two" and then "three".
    for (const char* p = begin; p != end;) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
        const char* run_end = cr != nullptr ? cr : end;
        table.line.append(p, run_end);
        p = cr != nullptr ? cr + 1 : end;
    }
    if (stop != nullptr) {
        table.ended = true;
        return false;
    }
    return true;
}

// Both spellings are stored and compared exactly, so a mixed one such as "Dxt1" matches neither.
struct KnownKeyword {
    const char* lower;
    const char* upper;
    TextureFormat format;
};

// In the order the keywords are compared.
constexpr KnownKeyword kKeywords[] = {
    {"dxt1", "DXT1", TextureFormat::Dxt1}, {"dxt3", "DXT3", TextureFormat::Dxt3},
    {"ps2", "PS2", TextureFormat::Ps2},    {"dxt5", "DXT5", TextureFormat::Dxt5},
    {"ragb", "RAGB", TextureFormat::Ragb}, {"bgra", "BGRA", TextureFormat::Bgra},
    {"bgr", "BGR", TextureFormat::Bgr},
};

}  // namespace

std::string_view format_keyword(TextureFormat format) {
    for (const KnownKeyword& keyword : kKeywords) {
        if (keyword.format == format) return keyword.lower;
    }
    return "";
}

// A table without a reader, made by the default constructor or moved from, counts as missing.
CfgAccess table_access(const TextureTable& table) {
    return table.reader ? table.reader->access : CfgAccess::Missing;
}

std::string table_reason(const TextureTable& table) {
    return table.reader ? table.reader->reason : std::string();
}

// Looks at the file's type before opening it, and keeps a failure in the reader instead of
// throwing or returning nothing. Callers learn of it through table_access and table_reason.
TextureTable open_texture_table(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string name = folder + kTextureTableName;
    std::error_code status_error;
    const fs::file_status status = fs::status(fs::u8path(name), status_error);
    const bool other = fs::exists(status) && !fs::is_regular_file(status);
    if (other) {
        // A folder, a FIFO or a device: a FIFO would block the open, /dev/zero never ends.
        TextureTable table = texture_table_from(nullptr);
        table.reader->access = CfgAccess::Unreadable;
        table.reader->reason = fs::is_directory(status) ? std::generic_category().message(EISDIR)
                                                        : "it is not a regular file";
        return table;
    }
    // The stream itself gives no cause for a failed open, so errno is read. Clearing it first
    // keeps an older call's error from being reported as this one's.
    errno = 0;
    // Binary mode keeps Windows from translating line ends; the reader drops CRs and stops at 0x1A
    // itself, alike on each platform.
    auto file = std::make_unique<std::ifstream>(fs::u8path(name), std::ios::binary);
    if (!file->is_open()) {
        // Saved before texture_table_from allocates, which may change errno.
        const int error = errno;
        TextureTable table = texture_table_from(nullptr);
        const bool missing = status.type() == fs::file_type::not_found;
        table.reader->access = missing ? CfgAccess::Missing : CfgAccess::Unreadable;
        if (!missing) table.reader->reason = std::generic_category().message(error);
        return table;
    }
    return texture_table_from(std::move(file));
}

// A null stream is allowed: refill then returns false at once. Moving the returned table leaves
// chunk valid, since the reader and its storage stay where they are on the heap.
TextureTable texture_table_from(std::unique_ptr<std::istream> stream) {
    TextureTable made;
    made.reader = std::make_unique<TableReader>();
    TableReader& table = *made.reader;
    table.stream = std::move(stream);
    table.storage.resize(kChunkBytes + kPageBytes);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(table.storage.data());
    // Moves up to the next page boundary: an address 16 bytes past one is shifted by 4080. The
    // outer remainder turns a shift of 4096 into 0 for storage that is already aligned. The shift
    // stays below the extra page in storage, so a whole chunk fits behind it.
    table.chunk = table.storage.data() + (kPageBytes - start % kPageBytes) % kPageBytes;
    return made;
}

// A line that lies whole in the chunk and needs no change is returned as a view of the chunk.
// Others are assembled in table.line, piece by piece, across refills.
bool read_table_line(TextureTable& table_file, std::string_view& line) {
    if (!table_file.reader) {
        return false;  // a table that texture_table_from did not make holds no lines
    }
    TableReader& table = *table_file.reader;
    table.line.clear();
    // The ended flag is tested first, so bytes left behind a 0x1A are not taken for another line.
    while (!table.ended && (table.next < table.end || refill(table))) {
        const char* begin = table.chunk + table.next;
        const char* end = table.chunk + table.end;
        const char* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        const char* stop = feed != nullptr ? feed : end;
        // Steps over the line feed, or up to the end of the chunk when there is none, which makes
        // the next round refill.
        table.next = static_cast<std::size_t>(stop - table.chunk) + (feed ? 1 : 0);
        // The direct view is right only while nothing has been assembled; otherwise the part from
        // the previous chunk would be lost. When the chunk as a whole is not plain, this one line
        // may still be.
        if (feed != nullptr && table.line.empty() &&
            (table.chunk_is_plain || is_plain(begin, stop))) {
            line = std::string_view(begin, static_cast<std::size_t>(stop - begin));  // no copy
            return true;
        }
        if (!append_text(table, begin, stop)) {
            break;  // a 0x1A: what came before it is the last line
        }
        // Tested after each piece is appended, so the line can pass the limit by up to one chunk,
        // but memory use stays bounded.
        if (table.line.size() > kLongestLine) {
            table.too_long = true;
            table.ended = true;
            line = table.line;
            return true;
        }
        // An empty result counts here: "\r\n" is a line with no text.
        if (feed != nullptr) {
            line = table.line;
            return true;
        }
    }
    // An unterminated last line counts; a final line feed, or CRs alone, start no line.
    line = table.line;
    return !table.line.empty();
}

bool table_line_too_long(const TextureTable& table_file) {
    return table_file.reader && table_file.reader->too_long;
}

// Decided by the first chunk, so the answer means something only after a first read_table_line.
bool table_is_utf16(const TextureTable& table_file) {
    return table_file.reader && table_file.reader->utf16;
}

// Both results are views into the given line and live no longer than it does. A second space stays
// at the front of the rest: "a.igb  dxt1" gives " dxt1", which read_format_keyword reports as
// TwoSpaces.
bool split_table_line(std::string_view line, std::string_view& name, std::string_view& rest) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0) {
        return false;
    }
    name = line.substr(0, space);
    rest = line.substr(space + 1);
    return true;
}

bool rewind_table(TextureTable& table) {
    TableReader* reader = table.reader.get();
    if (reader == nullptr || !reader->stream) return false;
    // Reading to the end leaves the stream's fail bit set, and seekg would fail while it is.
    reader->stream->clear();
    if (!reader->stream->seekg(0)) return false;
    // Drops the buffered chunk, so the next read starts from the stream. With at_start set again,
    // the byte-order mark is skipped once more.
    reader->next = reader->end = 0;
    reader->ended = false;
    reader->at_start = true;
    return true;
}

TableFault line_too_long(std::size_t number) {
    TableFault fault = table_fault(TableFaultKind::FieldList);
    fault.field_list_cause = FieldListCause::LineTooLong;
    fault.line_number = number;
    return fault;
}

KeywordRead read_format_keyword(std::string_view rest) {
    KeywordRead read;
    const std::size_t space = rest.find(' ');
    const std::string_view keyword = rest.substr(0, space);
    read.fields = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    for (const KnownKeyword& known : kKeywords) {
        if (keyword == known.lower || keyword == known.upper) {
            read.format = known.format;
            // A space must follow the keyword, even with nothing behind it: "dxt1" alone is
            // NoFields, while "dxt1 " passes with empty fields.
            if (space != std::string_view::npos) return read;
            read.fault = table_fault(TableFaultKind::Keyword);
            read.fault->keyword_cause = KeywordCause::NoFields;
            read.fault->text = std::string(keyword);
            return read;
        }
    }
    read.fault = table_fault(TableFaultKind::Keyword);
    // The order matters: rest[0] may be read only once rest is known not to be empty. A tab in
    // place of the space, as in "dxt1\t256 256", makes the keyword "dxt1\t256" and the cause Tab.
    read.fault->keyword_cause = rest.empty()     ? KeywordCause::Missing
                                : rest[0] == ' ' ? KeywordCause::TwoSpaces
                                : keyword.find('\t') != std::string_view::npos
                                    ? KeywordCause::Tab
                                    : KeywordCause::Unknown;
    read.fault->text = std::string(keyword);
    return read;
}
ParsedEntry load_texture_entry(TextureTable& table, std::string_view igb_name,
                               std::string_view image_name) {
    // An own string and not a view, because the lookup's further reads reuse the reader's buffers.
    std::string rest;
    if (std::optional<TableFault> fault = find_texture_line(table, igb_name, rest, image_name)) {
        ParsedEntry parsed;
        parsed.fault = fault;
        return parsed;
    }
    return parse_texture_line(rest);
}

// Pass the same TableLine to each call: number counts on from the last one, while the other fields
// are set anew.
bool read_entry_line(TextureTable& table, TableLine& line) {
    std::string_view text;
    if (!read_table_line(table, text)) return false;
    ++line.number;
    line.utf8 = is_utf8(text);
    line.blank = text.empty();
    line.igb.clear();
    line.parsed = ParsedEntry{};
    std::string_view igb;
    std::string_view rest;
    // The UTF-16 test comes first, since such text would otherwise get a misleading fault about
    // its length or spaces.
    if (table_is_utf16(table)) {
        line.parsed.fault = table_fault(TableFaultKind::Utf16);
        line.utf8 = true;            // its own fault says it all
        table.reader->ended = true;  // what follows is no text to read
    } else if (table_line_too_long(table)) {
        line.parsed.fault = line_too_long(line.number);
    } else if (!split_table_line(text, igb, rest)) {
        // A blank line gets this fault too; callers tell it apart by the blank flag.
        line.parsed.fault = no_space_fault(line.number, text);
    } else {
        line.igb = std::string(igb);
        line.parsed = parse_texture_line(rest);
    }
    return true;
}

// Stops at the first fault, so each stage can rely on the one before it, and the shape check sees
// only fields that parsed.
ParsedEntry parse_texture_line(std::string_view rest) {
    ParsedEntry parsed;
    const KeywordRead keyword = read_format_keyword(rest);
    // The assignment is meant: it copies the fault and tests whether there is one.
    if ((parsed.fault = keyword.fault)) {
        return parsed;
    }
    std::string_view fields = keyword.fields;
    if (space_after_image_name(fields)) {
        parsed.fault = table_fault(TableFaultKind::FieldList);
        parsed.fault->field_list_cause = FieldListCause::SpaceAfterImageName;
        return parsed;
    }
    // Takes the name off the end of fields, so the parsers below see a list that ends at its dot.
    parsed.image_name = std::string(take_image_name(fields));
    if (keyword.format == TextureFormat::Ps2) {
        parsed.entry = parse_ps2_fields(fields, &parsed.fault);
        if (parsed.fault) {
            return parsed;
        }
    } else {
        // parse_triples returns a whole ParsedEntry that replaces this one, so the image name is
        // put aside and restored, also when there is a fault.
        std::string image_name = std::move(parsed.image_name);
        parsed = parse_triples(keyword.format, fields);
        parsed.image_name = std::move(image_name);
        if (parsed.fault) {
            return parsed;
        }
    }
    parsed.fault = check_entry_shape(parsed.entry);
    return parsed;
}
