#pragma once

// Waits for one key press read straight from the terminal or console, never from standard
// input, with no echo and no Enter. The whole key is consumed, cursor and function keys
// included, and the terminal is restored on every path. Returns at once without one.
void wait_for_key();

// Whether there is a terminal or console to read a key from, so that a prompt for one is
// answered; none when run from a script, a pipe or a service.
[[nodiscard]] bool can_wait_for_key();
