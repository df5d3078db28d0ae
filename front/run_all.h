#pragma once

#include <optional>
#include <string>
#include <vector>

#include "front/run_flow.h"
#include "transfer/run_mode.h"

// A run over every line of Texmonger.cfg, in one process: "-xdds --all" decompiles every
// line that names an image, "--all" compiles every line whose image is there. The file is
// read once; each line gets a single run's checks and messages, and a fault in one line
// does not stop the others. A Compile does one IGB file's lines together, under one lock
// with one undo file and one flush (igb_group_run.h), and a write fault there stops that
// file's lines. It ends with the count of textures done, and exit status 1 when any failed.

inline constexpr const char* kAllSwitch = "--all";

// The mode of a run over every line, when the arguments ask for one.
[[nodiscard]] std::optional<RunMode> all_lines_mode(const std::vector<std::string>& arguments);

// Returns the exit status.
[[nodiscard]] int run_all_lines(RunMode mode, const RunConsole& console);
