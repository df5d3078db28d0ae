#pragma once

#include <ostream>
#include <string_view>

// How every text reaches the console, flushed at once so that it shows before a wait.

// Writes one line and its newline, then flushes.
void print_line(std::ostream& out, std::string_view text);
// Writes text with no line end, then flushes: prompts, so the answer goes on their line.
void print_prompt(std::ostream& out, std::string_view text);
