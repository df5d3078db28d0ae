/*
 * Writes text to the given stream and flushes it, with or without a newline.
 */
#include "front/print_line.h"

void print_line(std::ostream& out, std::string_view text) { out << text << '\n' << std::flush; }

void print_prompt(std::ostream& out, std::string_view text) { out << text << std::flush; }
