/*
 * Ends a run with a key wait or, when no pause is due, without printing anything.
 */
#include "front/end_of_run.h"

#include "front/messages.h"

bool pauses_at_end(bool interactive, bool alone_on_console) {
    return interactive || alone_on_console;
}

void end_run(std::ostream& out, void (*wait_for_key)(), bool pause) {
    if (!pause) return;
    print_prompt(out, kPressAKey);
    wait_for_key();
    print_line(out, "");
}
