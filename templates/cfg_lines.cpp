/*
 * Reads the cfg file whole, keeps its bytes untouched for writing back, and works out from a
 * cleaned copy what each line says. known_line reads one line more loosely than the table's own
 * parser, since it needs only what tells lines apart. with_lines then builds the new contents from
 * the kept bytes.
 */
#include "templates/cfg_lines.h"

#include <algorithm>

#include "platform/file_stream.h"
#include "platform/paths.h"
#include "table/texture_table.h"

namespace {

// Keeps empty words, so positions stay true: "a  b" gives "a", "" and "b", and an empty text gives
// one empty word.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// The limit of 10 digits keeps std::stoull from overflowing and throwing.
bool decimal(const std::string& word, std::uint64_t& value) {
    if (word.empty() || word.size() > 10 ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    value = std::stoull(word);
    return true;
}

}  // namespace

// On false, line may be partly filled and must not be used.
bool known_line(const std::string& text, KnownLine& line) {
    std::string_view name;
    std::string_view rest;
    if (!split_table_line(text, name, rest)) return false;
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    line.igb = std::string(name);
    line.keyword = std::string(rest.substr(0, space));
    std::transform(line.keyword.begin(), line.keyword.end(), line.keyword.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    std::string_view fields = rest.substr(space + 1);
    line.image = std::string(take_image_name(fields));
    std::vector<std::string> words = words_of(fields);
    while (!words.empty() && (words.back().empty() || words.back() == ".")) words.pop_back();
    const bool ps2 = line.keyword == "ps2";
    line.offsets.clear();
    // Triples have their offsets at words 2, 5, 8 and so on; a ps2 line has its two at words 2 and
    // 3.
    for (std::size_t k = 2; k < words.size(); k += ps2 ? 1 : 3) {
        std::uint64_t offset = 0;
        if (!decimal(words[k], offset)) return false;
        line.offsets.push_back(offset);
        if (ps2 && k == 3) break;
    }
    return !line.offsets.empty();
}

bool read_cfg_file(CfgFile& cfg, int& error) {
    cfg = CfgFile{};
    const PathKind kind = path_kind(kTextureTableName);
    if (kind == PathKind::Missing) return true;
    FileStream file = open_for_reading(kTextureTableName);
    std::uint64_t size = 0;
    bool read = kind == PathKind::Regular && regular_file_size(file, size);
    if (read) {
        cfg.bytes.resize(static_cast<std::size_t>(size));
        // Fewer bytes than the file's size count as a failure, so a cut-off copy is never taken
        // for the whole.
        read = stream_read(file, 0, cfg.bytes.data(), cfg.bytes.size()) == cfg.bytes.size();
    }
    // Taken before the stream is closed.
    error = file.error;
    (void)close_stream(file);
    if (!read) return false;
    cfg.exists = true;
    // From here on only the copy is changed; cfg.bytes must stay exact, as with_lines writes it
    // back.
    std::string text = cfg.bytes.substr(0, cfg.bytes.find('\x1A'));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        KnownLine line;
        if (known_line(text.substr(at, end - at), line)) cfg.lines.push_back(std::move(line));
        at = end + 1;
    }
    return true;
}

std::string with_lines(const CfgFile& cfg, const std::vector<std::string>& lines) {
    const std::size_t stop = std::min(cfg.bytes.find('\x1A'), cfg.bytes.size());
    std::string head = cfg.bytes.substr(0, stop);
#ifdef _WIN32
    const bool crlf =
        head.find("\r\n") != std::string::npos || head.find('\n') == std::string::npos;
#else
    const bool crlf = head.find("\r\n") != std::string::npos;
#endif
    const char* end = crlf ? "\r\n" : "\n";
    // Ends an unterminated last line first, or the new line would run on from it: "x\ny" with "z"
    // added becomes "x\ny\nz\n".
    if (!head.empty() && head.back() != '\n') head += end;
    for (const std::string& line : lines) head += line + end;
    return head + cfg.bytes.substr(stop);
}
