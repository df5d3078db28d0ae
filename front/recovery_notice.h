#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "transfer/transfer_fault.h"
#include "transfer/undo_file.h"

// What a run says when it found an IGB file that a stopped Compile had left partly patched
// (transfer/undo_file.h). True when the run may go on: nothing was found, or the old bytes
// are back.
bool print_recovery(std::ostream& out, const std::string& igb, Recovery recovery,
                    const std::optional<TransferFault>& fault);
