/*
 * Declares the printers that texmonger-templates reports through, each writing to the stream it is
 * given. They return nothing, so the caller keeps track of what failed and works out the exit
 * status itself.
 */
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "table/table_fault.h"

// Every text that texmonger-templates prints, in one place.

void print_template_help(std::ostream& out);
void print_template_written(std::ostream& out, const std::string& name);
void print_template_already_there(std::ostream& out, const std::string& name);
void print_template_name_refused(std::ostream& out, const std::string& name);
void print_template_too_large(std::ostream& out, const std::string& name, std::uint32_t width,
                              std::uint32_t height);
void print_template_not_written(std::ostream& out, const std::string& name);
// For a missing cfg; adds a hint when a file of that name with .txt added is there.
void print_no_texture_table(std::ostream& out);
// May print several lines, one for each cause of the fault.
void print_texture_table_fault(std::ostream& out, std::size_t line, const TableFault& fault,
                               const std::string& igb);
// --check: one finding of line `line`, and the summary at the end.
void print_check_finding(std::ostream& out, std::size_t line, const std::string& finding);
void print_check_summary(std::ostream& out, std::size_t lines, int problems);
void print_not_utf8(std::ostream& out, std::size_t line);
void print_unknown_format(std::ostream& out, const std::string& word);
void print_not_a_size(std::ostream& out, const std::string& word);
void print_templates_stopped(std::ostream& out, const char* what);
