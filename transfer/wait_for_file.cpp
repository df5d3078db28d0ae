#include "transfer/wait_for_file.h"

#include <chrono>
#include <thread>

#include "platform/interrupts.h"
#include "transfer/checked_transfer.h"

namespace {

constexpr std::chrono::seconds kLongestWait{10};
constexpr std::chrono::milliseconds kStep{50};

// Tries `attempt` until it is no longer busy or the wait is over; the notice comes once,
// at the first busy try. A lock that the system could not take is a fault of its own.
template <typename Attempt>
std::optional<TransferFault> wait_while_busy(const std::string& name, FileStream& stream,
                                             const WaitNotice& waiting, Attempt attempt) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    for (bool noticed = false;; noticed = true) {
        const LockResult result = attempt();
        if (result == LockResult::Failed) {
            TransferFault fault = fault_of(TransferFaultKind::CouldNotOpen, name, stream.error);
            (void)close_stream(stream);
            return fault;
        }
        if (result == LockResult::Granted) return std::nullopt;
        if (!noticed && waiting) waiting(name);
        // Nothing is written yet: an interrupt held meanwhile ends the wait, and the run.
        if (interrupt_arrived()) return fault_of(TransferFaultKind::Interrupted, name);
        if (std::chrono::steady_clock::now() >= deadline) {
            return fault_of(TransferFaultKind::InUse, name);
        }
        std::this_thread::sleep_for(kStep);
    }
}

}  // namespace

std::optional<TransferFault> open_and_lock(const std::string& name,
                                           FileStream (*open)(const std::string&), LockKind kind,
                                           FileStream& stream, const WaitNotice& waiting) {
    return wait_while_busy(name, stream, waiting, [&] {
        stream = open(name);
        if (stream.failed) {
            // An open that failed for another reason is left to the caller.
            return is_in_use_error(stream.error) ? LockResult::Busy : LockResult::Granted;
        }
        const LockResult result = try_lock(stream, kind);
        if (result == LockResult::Busy) (void)close_stream(stream);
        return result;
    });
}

std::optional<TransferFault> lock_open_file(const std::string& name, FileStream& stream,
                                            LockKind kind, const WaitNotice& waiting) {
    return wait_while_busy(name, stream, waiting, [&] { return try_lock(stream, kind); });
}
