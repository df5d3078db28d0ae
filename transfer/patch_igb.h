#pragma once

#include <optional>

#include "transfer/checked_transfer.h"
#include "transfer/undo_file.h"

// Compile's patch of the IGB file, and its undo. The file is grown before the first byte is
// patched, so a full disk or a file-size limit is met while nothing has been written yet;
// the patch then runs to its end, interrupts or not. After a fault, a grown file is cut
// back and a file this run created is removed; a fault after the first patched byte says
// that the file may be partly patched.
// An IGB file that could not be opened for patching: read-only when it opens for reading,
// so the fault says it cannot be written.
[[nodiscard]] TransferFault igb_open_fault(const TransferPlan& plan, bool created, int error);

// The undo file of a patch that an exception (memory running out) ends: it goes when no byte
// was patched yet, and stays for the next run when some were.
struct UndoGuard {
    std::string name;  // made before the first write, as nothing after the last allocates
    bool armed = false;
    const CopyRun* run = nullptr;
    ~UndoGuard() {
        if (armed && (run == nullptr || run->written == 0)) (void)remove_undo_file(name);
    }
};

// After a write fault: the old bytes from the undo file back into the IGB file, whose lock the
// patch still holds. True when they are back, flushed, and the undo file is gone.
[[nodiscard]] bool put_old_bytes_back(const std::string& igb, CopyBuffer& buffer);

[[nodiscard]] std::optional<TransferFault> patch_igb(const TransferPlan& plan,
                                                     CheckedTransfer& checked, CopyBuffer& buffer);
