#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "transfer/run_mode.h"
#include "transfer/transfer_fault.h"

// What a run that finished prints: its warnings and its report. The texts are made before
// the run's first write, so that once the last byte is on the disk nothing is allocated
// and the run cannot stop between the last write and "Compiled" or "Decompiled".
struct RunReport {
    std::string palette_alpha;    // a ps2 palette whose alpha values went
    std::string shortfall_start;  // "Warning: IMAGE has "
    // The words after each number, for a count of 1 and for any other: " colour that IGB's
    // palette cannot hold; " and " texel took the nearest palette colour".
    std::string shortfall_middle[2];
    std::string shortfall_end[2];
    std::string transparent_black;  // a ragb picture whose transparent colours went
    std::string alpha_dropped;      // a bgr picture whose alpha went
    std::string done;               // "Compiled IGB with IMAGE" or "Decompiled IGB to IMAGE"
    std::string unchanged;          // "IGB already holds IMAGE": a Compile that wrote nothing
};

[[nodiscard]] RunReport prepare_report(RunMode mode, const std::string& igb,
                                       const std::string& image);

// The warnings that the route found, each after an empty line.
void print_warnings(std::ostream& out, const RunReport& report, const RouteWarnings& warnings);
// The final report: an empty line, the report's line, an empty line; for a Compile that
// found every byte in place already, its own line instead.
void print_final_report(std::ostream& out, const RunReport& report, bool unchanged = false);
