/*
 * Turns the outcome of a recovery into console text and a go or stop answer for the caller. None
 * prints nothing, Restored and Damaged return from inside the switch, and Failed leaves it for the
 * two messages at the end.
 */
#include "front/recovery_notice.h"

#include "front/messages.h"
#include "transfer/checked_transfer.h"

bool print_recovery(std::ostream& out, const std::string& igb, Recovery recovery,
                    const std::optional<TransferFault>& fault) {
    switch (recovery) {
        case Recovery::None:
            return true;
        case Recovery::Restored:
            print_line(out, "");
            print_line(out, igb +
                                " was left partly patched by a run that was stopped; its old "
                                "bytes are back");
            return true;
        case Recovery::Damaged:
            print_line(out, "");
            print_line(out,
                       undo_file_name(igb) + " is damaged; restore " + igb + " from your backup");
            return false;
        case Recovery::Failed:
            break;
    }
    // A failure that came without a fault of its own is reported as CouldNotWrite on the IGB file,
    // so an empty optional is not dereferenced.
    print_transfer_fault(out, fault ? *fault : fault_of(TransferFaultKind::CouldNotWrite, igb));
    print_line(out, igb + " was left partly patched by a run that was stopped; " +
                        undo_file_name(igb) + " keeps its old bytes for the next run");
    return false;
}
