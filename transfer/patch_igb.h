#pragma once

#include <optional>

#include "transfer/checked_transfer.h"

// Compile's patch of the IGB file, and its undo. The file is grown before the first byte is
// patched, so a full disk or a file-size limit is met while nothing has been written yet;
// the patch then runs to its end, interrupts or not. After a fault, a grown file is cut
// back and a file this run created is removed; a fault after the first patched byte says
// that the file may be partly patched.
// An IGB file that could not be opened for patching: read-only when it opens for reading,
// so the fault says it cannot be written.
[[nodiscard]] TransferFault igb_open_fault(const TransferPlan& plan, bool created, int error);

[[nodiscard]] std::optional<TransferFault> patch_igb(const TransferPlan& plan,
                                                     CheckedTransfer& checked, CopyBuffer& buffer);
