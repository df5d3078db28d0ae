#include "platform/busy_retry.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// A stand-in for a rename: fails `failures` times with `error`, then succeeds.
struct FlakyRename {
    int failures;
    unsigned long error;
    int calls = 0;
    unsigned long operator()() { return ++calls <= failures ? error : 0; }
};

TEST(RetryWhileBusy, RetriesBusyErrorsWithinItsBudgetOnly) {
    struct Case {
        int failures;
        unsigned long error;
        bool succeeds;
        int calls;
    };
    const Case cases[] = {
        {0, kErrorSharingViolation, true, 1},
        {3, kErrorSharingViolation, true, 4},
        {3, kErrorAccessDenied, true, 4},
        {2, kErrorUnableToRemoveReplaced, true, 3},
        {2, kErrorUnableToMoveReplacement, true, 3},
        {100, kErrorSharingViolation, false, 11},  // the budget of 10 steps runs out
        {3, 2, false, 1},                          // file not found: no use waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + " x " + std::to_string(c.error));
        FlakyRename rename{c.failures, c.error};
        EXPECT_EQ(retry_while_busy(std::ref(rename), milliseconds(10), milliseconds(1)),
                  c.succeeds);
        EXPECT_EQ(rename.calls, c.calls);
    }
}

}  // namespace
