#pragma once

#include <ostream>
#include <string>

#include "front/run_report.h"
#include "table/texture_entry.h"
#include "transfer/run_mode.h"
#include "transfer/transfer_fault.h"
#include "transfer/wait_notice.h"

// One texture's transfer, as a single run and every line of a run over all lines do it.

// The notice of a wait for a file that another program holds, printed on `out`.
[[nodiscard]] WaitNotice notice_on(std::ostream& out);

// Calls the transfer for the entry's format and the image's type; `waiting` is told of
// every wait for a file that another program holds.
[[nodiscard]] TransferOutcome transfer_texture(const TextureEntry& entry, RunMode mode,
                                               const std::string& igb, const std::string& image,
                                               const WaitNotice& waiting);

// Before anything else touches the IGB file: a stopped Compile's old bytes go back. Prints
// what it found, and any wait for the IGB file, on `out`; true when the run may go on.
bool recover_before_run(std::ostream& out, const std::string& igb);

// Transfers the texture and prints what it came to on `out`: any wait, the warnings, then
// the fault or the final report. True when the texture arrived (or was there already).
bool run_texture(std::ostream& out, const TextureEntry& entry, RunMode mode, const std::string& igb,
                 const std::string& image, TransferOutcome& outcome);

// What a texture's transfer came to, as run_texture prints it: the warnings, then the fault
// or the final report. True when the texture arrived (or was there already).
bool print_outcome(std::ostream& out, const RunReport& report, const std::string& image,
                   const TransferOutcome& outcome);
