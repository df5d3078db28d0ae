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
void print_no_texture_table(std::ostream& out);
void print_texture_table_fault(std::ostream& out, std::size_t line, const TableFault& fault,
                               const std::string& igb);
void print_unknown_format(std::ostream& out, const std::string& word);
void print_not_a_size(std::ostream& out, const std::string& word);
void print_templates_stopped(std::ostream& out, const char* what);
