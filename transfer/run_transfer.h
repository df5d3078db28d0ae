#pragma once

#include <optional>

#include "transfer/checked_transfer.h"
#include "transfer/transfer_plan.h"

// The transfer engine: check everything, then write. It knows no texture format; a format
// whose own checks read the files (ps2's palette, ragb's alpha) makes them between the two.
//
// On a fault, a new image leaves nothing behind and an old one keeps its bytes, and an IGB
// file keeps every byte and its length, unless the fault came after its first patched byte:
// then it is cut back to its old length and the fault says that it may be partly patched.
// From the first write to the last, interrupts are held (platform/interrupts.h); the
// caller releases them.

// Checks the plan's files: the image is none of the guarded files, every source opens as a
// regular file, the header is one the line takes, and every source holds what is read.
[[nodiscard]] std::optional<TransferFault> check_transfer(const TransferPlan& plan,
                                                          CheckedTransfer& checked);
// Carries out a checked plan: Decompile writes the new image, Compile patches the IGB file.
[[nodiscard]] TransferOutcome carry_out(const TransferPlan& plan, CheckedTransfer& checked);
// Both, for a format with no checks of its own.
[[nodiscard]] TransferOutcome run_transfer(const TransferPlan& plan);
