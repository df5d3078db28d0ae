/*
 * Checks Texmonger.cfg line by line and prints a finding for each problem. A line that parses is
 * turned into the byte ranges it uses in its IGB file; these are compared with one another, with
 * the file's size, and with the ranges of earlier lines for the same IGB name. Each check returns
 * how many problems it printed, and their sum decides the summary and the status. Lines already
 * checked are kept until the end, since any later line may clash with them.
 */
#include "templates/table_check.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "front/recovery_notice.h"
#include "platform/paths.h"
#include "table/texture_table.h"
#include "templates/template_messages.h"
#include "transfer/dxt.h"
#include "transfer/igb_bytes.h"

namespace {

// Bytes `from` to `to` - 1 of the IGB file that a line reads or writes, and what they are.
struct LineRange {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::string what;         // "mipmap level 0", "the palette", "the texels"
    bool decompiled = false;  // a Decompile reads it
};

struct CheckedLine {
    std::size_t number = 0;
    std::string igb;
    std::vector<LineRange> ranges;
};

// The IGB file's ranges of the line's texture, as the transfers' own blocks lay them out: a
// Compile writes all of them, a Decompile reads a dxt line's level 0 (its whole chain when
// it lists one), or all of the others.
std::vector<LineRange> ranges_of(const TextureEntry& entry) {
    const bool dxt = traits_of(entry.format).has_levels;
    const std::vector<TextureBlock> blocks = texture_blocks(entry);
    const bool whole_chain = dxt && lists_whole_chain(entry);  // decompiled whole
    std::vector<LineRange> ranges;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const TextureBlock& block = blocks[k];
        // An empty block must not become a range: overlap would report one at byte 5 against bytes
        // 0 to 9, and bytes_of would print an end before its start.
        if (block.count == 0) continue;
        // For dxt the block's index is its mipmap level. Other formats have the palette first when
        // there are two blocks, and a single block is the texels.
        std::string what = dxt                           ? "mipmap level " + std::to_string(k)
                           : blocks.size() > 1 && k == 0 ? "the palette"
                                                         : "the texels";
        ranges.push_back({block.igb_offset, block.igb_offset + block.count, std::move(what),
                          !dxt || k == 0 || whole_chain});
    }
    return ranges;
}

// `to` is the byte after the range, so neighbours do not overlap: 0 to 64 and 64 to 80 fail the
// second test, 64 < 64.
bool overlap(const LineRange& a, const LineRange& b) { return a.from < b.to && b.from < a.to; }

std::string bytes_of(const LineRange& range) {
    return "bytes " + std::to_string(range.from) + " to " + std::to_string(range.to - 1);
}

// What one line's own ranges and its IGB file say.
int check_alone(const CheckedLine& line, std::ostream& out) {
    int problems = 0;
    for (std::size_t i = 0; i < line.ranges.size(); ++i) {
        // Starting at i + 1 reports each pair once and compares no range with itself.
        for (std::size_t j = i + 1; j < line.ranges.size(); ++j) {
            const LineRange& a = line.ranges[i];
            const LineRange& b = line.ranges[j];
            if (!overlap(a, b)) continue;
            print_check_finding(
                out, line.number,
                a.what + " (" + bytes_of(a) + ") and " + b.what + " (" + bytes_of(b) + ") overlap");
            ++problems;
        }
    }
    // A missing IGB file is printed as a note but not counted, so it alone does not make the check
    // fail. Overlaps need no file and are counted already.
    if (path_kind(line.igb) != PathKind::Regular) {
        print_check_finding(
            out, line.number,
            "note: " + line.igb + " is not here, so no range is checked against it");
        return problems;
    }
    std::optional<TransferFault> fault;
    // Comes before the file is opened and measured, so that the size is the one it has after
    // recovery.
    const Recovery recovery = recover_igb(line.igb, fault, WaitNotice{});  // --check waits silently
    // A recovery that cannot be accepted counts as one problem and ends this line's check, as its
    // size would mean nothing.
    if (!print_recovery(out, line.igb, recovery, fault)) return problems + 1;
    FileStream igb = open_for_reading(line.igb);
    std::uint64_t size = 0;
    const bool sized = regular_file_size(igb, size);
    (void)close_stream(igb);
    for (const LineRange& range : line.ranges) {
        // Ranges that only a Compile writes may lie past the end, so they are passed over. A range
        // may end exactly at the file's end: bytes 0 to 63 fit a file of 64. When the size could
        // not be found, nothing is compared.
        if (!sized || !range.decompiled || range.to <= size) continue;
        print_check_finding(out, line.number,
                            range.what + (range.what == "the texels" ? " end" : " ends") +
                                " at byte " + std::to_string(range.to - 1) + ", but " + line.igb +
                                " holds " + std::to_string(size) + " bytes");
        ++problems;
    }
    return problems;
}

// What the line's ranges say against an earlier line's for the same IGB file.
int check_against(const CheckedLine& line, const CheckedLine& earlier, std::ostream& out) {
    int problems = 0;
    for (const LineRange& a : line.ranges) {
        for (const LineRange& b : earlier.ranges) {
            if (!overlap(a, b)) continue;
            // "the texels" is plural; the other names take "overlaps".
            const char* verb = a.what == "the texels" ? ") overlap " : ") overlaps ";
            print_check_finding(out, line.number,
                                a.what + " (" + bytes_of(a) + verb + b.what + " (" + bytes_of(b) +
                                    ") of line " + std::to_string(earlier.number) + " in " +
                                    line.igb);
            ++problems;
        }
    }
    return problems;
}

}  // namespace

int check_texture_table(std::ostream& out) {
    if (path_kind(kTextureTableName) != PathKind::Regular) {
        print_no_texture_table(out);
        return 1;
    }
    TextureTable table = open_texture_table();
    std::vector<CheckedLine> lines;
    std::map<std::string, std::size_t> first_line;  // each IGB name's first line
    // Each IGB and image name's first line: a later one with both is never found.
    std::map<std::pair<std::string, std::string>, std::size_t> first_named;
    int problems = 0;
    std::size_t count = 0;
    for (TableLine line; read_entry_line(table, line);) {
        // Ends as the number of the last line read, which is what the summary gets.
        count = line.number;
        // Counted as a problem, but the line is still checked. A parse fault below ends the line
        // instead, so a faulty line is entered in neither map and is not compared with later ones.
        if (!line.utf8) {
            print_not_utf8(out, line.number);
            ++problems;
        }
        if (line.parsed.fault) {
            print_texture_table_fault(out, line.number, *line.parsed.fault, line.igb);
            ++problems;
            continue;
        }
        const auto first = first_line.find(line.igb);
        if (first != first_line.end() && line.parsed.image_name.empty()) {
            print_check_finding(out, line.number,
                                "only line " + std::to_string(first->second) + " is used for " +
                                    line.igb +
                                    " when no image name matches; name the images to use both");
            ++problems;
        }
        // emplace leaves an existing entry alone, so the map keeps the first line's number.
        first_line.emplace(line.igb, line.number);
        if (!line.parsed.image_name.empty()) {
            const auto [named, fresh] =
                first_named.emplace(std::pair{line.igb, line.parsed.image_name}, line.number);
            // Not fresh means an earlier line has the same IGB and image name, and `named` points
            // to that line's entry. The line's ranges are still checked below.
            if (!fresh) {
                print_check_finding(out, line.number,
                                    "is never used: line " + std::to_string(named->second) +
                                        " names " + line.parsed.image_name + " for " + line.igb +
                                        " already");
                ++problems;
            }
        }
        CheckedLine checked{line.number, line.igb, ranges_of(line.parsed.entry)};
        problems += check_alone(checked, out);
        // Looking only at earlier lines reports each pair of lines once, under the later one. IGB
        // names are compared exactly, so a name in other letter case counts as another file here.
        for (const CheckedLine& earlier : lines) {
            if (earlier.igb == checked.igb) problems += check_against(checked, earlier, out);
        }
        // Added after the comparison, so that a line is not held against itself; `checked` is
        // moved from and must not be used afterwards.
        lines.push_back(std::move(checked));
    }
    print_check_summary(out, count, problems);
    return problems == 0 ? 0 : 1;
}
