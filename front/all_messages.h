#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "table/table_fault.h"
#include "transfer/run_mode.h"

// What a run over every line says besides each line's own single-run messages.

// A line that names no image after its final dot: a run over every line leaves it out.
void print_line_names_no_image(std::ostream& out, std::size_t line);
// A Compile's image that is not there.
void print_skipped_missing(std::ostream& out, const std::string& image);
// A line of an IGB file that the write fault of line `fault_line` stopped: the file keeps
// its old bytes, or may be partly patched, this line's texture too when it was `written`.
void print_skipped_stopped(std::ostream& out, const std::string& image, const std::string& igb,
                           std::size_t fault_line, bool partly_patched, bool written);
// Texmonger.cfg missing or unreadable: a single run's message, with empty names.
void print_no_table(std::ostream& out, const TableFault& fault);
// A line that Texmonger.cfg gets wrong, with its causes.
void print_line_fault(std::ostream& out, std::size_t line, const TableFault& fault,
                      const std::string& igb);
// "Compiled K of N textures", with ", F failed" when some did.
void print_all_done(std::ostream& out, RunMode mode, std::size_t done, std::size_t textures,
                    std::size_t failed);
// An interrupt that came while line `line` was checked or written: that line is done or not
// begun, and so is every other line that `done_lines` (in cfg order) does not name.
void print_all_interrupted(std::ostream& out, std::size_t line,
                           const std::vector<std::size_t>& done_lines);
