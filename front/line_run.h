#pragma once

#include <ostream>
#include <string>

#include "table/texture_entry.h"
#include "transfer/run_mode.h"
#include "transfer/transfer_fault.h"

// One texture's transfer, as a single run and every line of a run over all lines do it.

// Calls the transfer for the entry's format and the image's type.
[[nodiscard]] TransferOutcome transfer_texture(const TextureEntry& entry, RunMode mode,
                                               const std::string& igb, const std::string& image);

// Announces on `out` every wait for a file that another program holds.
void announce_waits(std::ostream& out);

// Before anything else touches the IGB file: a stopped Compile's old bytes go back. Prints
// what it found; true when the run may go on.
bool recover_before_run(std::ostream& out, const std::string& igb);

// Transfers the texture and prints what it came to: the warnings, then the fault or the
// final report. True when the texture arrived (or was there already).
bool run_texture(std::ostream& out, const TextureEntry& entry, RunMode mode, const std::string& igb,
                 const std::string& image, TransferOutcome& outcome);
