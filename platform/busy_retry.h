#pragma once

#include <chrono>
#include <thread>

// On Windows a virus scanner or the search indexer often holds a new file for a moment, so
// renaming or removing it fails at once with one of these errors, and works a little later.
inline constexpr unsigned long kErrorAccessDenied = 5;
inline constexpr unsigned long kErrorSharingViolation = 32;
inline constexpr unsigned long kErrorUnableToRemoveReplaced = 1175;
inline constexpr unsigned long kErrorUnableToMoveReplacement = 1176;

[[nodiscard]] inline bool is_busy_error(unsigned long error) {
    return error == kErrorAccessDenied || error == kErrorSharingViolation ||
           error == kErrorUnableToRemoveReplaced || error == kErrorUnableToMoveReplacement;
}

// Calls `attempt` (which returns 0 for success, or else an error code) until it succeeds,
// fails with an error that is not a busy one, or has been retried for about `budget`.
template <class Attempt>
[[nodiscard]] bool retry_while_busy(
    Attempt attempt, std::chrono::milliseconds budget = std::chrono::seconds(2),
    std::chrono::milliseconds step = std::chrono::milliseconds(50)) {
    for (std::chrono::milliseconds waited{0};; waited += step) {
        const unsigned long error = attempt();
        if (error == 0) return true;
        if (!is_busy_error(error) || waited >= budget) return false;
        std::this_thread::sleep_for(step);
    }
}
