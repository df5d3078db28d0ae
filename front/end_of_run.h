#pragma once

#include <ostream>

// Whether a run ends with the pause. An interactive run always does. So does any run of a
// program that is alone on its console (a double-click, a file dropped on the .exe), whose
// window would otherwise close before its last message could be read. A run from an open
// console or a script is not alone, and pauses only when interactive.
[[nodiscard]] bool pauses_at_end(bool interactive, bool alone_on_console);

// The end-of-run rule: when `pause` is set, the prompt, one key, and a line end so that the
// shell's prompt starts a line of its own.
void end_run(std::ostream& out, void (*wait_for_key)(), bool pause);
