#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "table/texture_table.h"

// What a run over every line keeps as it goes: its counts, and the lines' reports, which
// the Compile of one IGB file's lines together (igb_group_run.h) makes out of cfg order.

struct AllCounts {
    std::size_t textures = 0;  // lines that name an image
    std::size_t done = 0;
    std::size_t failed = 0;
    std::vector<std::size_t> done_lines;  // in the order they were done
};

// A report made in memory before it is printed. A stream swallows a failure to grow and only
// stops taking text; this one lets it through, so that memory running out ends the run as it
// would anywhere else, instead of printing a report cut short.
struct ReportText : std::ostringstream {
    ReportText() { exceptions(std::ios::badbit); }
};

// Each line's report, printed in cfg order as soon as every line before it has its own.
struct LineReports {
    std::vector<std::optional<std::string>> texts;  // by the line's place in the run
    std::size_t printed = 0;                        // the lines before this one are out
    // Prints every report that is complete, from the first not yet printed, until one is
    // missing; with `all`, the later complete ones too (a run that an interrupt ends).
    void print_ready(std::ostream& out, bool all = false);
};
