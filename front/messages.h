#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "front/print_line.h"
#include "table/table_fault.h"
#include "transfer/run_mode.h"
#include "transfer/transfer_fault.h"

// Every text that Texmonger prints lives here, so the fixed wordings cannot drift apart;
// texmonger-templates has its own (templates/template_messages.h).

inline constexpr std::string_view kModePrompt = "Exporting DDS or BMP? (1) yes, (0) no : ";
inline constexpr std::string_view kIgbPrompt = "Enter igb name: ";
inline constexpr std::string_view kImagePrompt = "Enter dds, bmp or png name: ";
inline constexpr std::string_view kNotValidEntry = "Not a valid entry.";
inline constexpr std::string_view kValidChoices = "Type 1 to decompile or 0 to compile";
inline constexpr std::string_view kPressAKey = "Press a key to quit";

void print_banner(std::ostream& out);
void print_table_fault(std::ostream& out, const TableFault& fault, const std::string& igb,
                       const std::string& image);
// What makes a line faulty, as Texmonger's advice says it: the cause, then any further
// advice, for reports that list many lines.
[[nodiscard]] std::vector<std::string> table_fault_causes(const TableFault& fault,
                                                          const std::string& igb);
void print_transfer_fault(std::ostream& out, const TransferFault& fault);
// After a Decompile whose old image's copy could not be deleted (Windows).
void print_backup_kept(std::ostream& out, const std::string& image, const std::string& backup);
// While another program holds a file of the run.
void print_waiting(std::ostream& out, const std::string& name);
// A run that an unexpected error (such as memory running out) stopped. Written through
// std::cout, as every other text, without allocating; through C's stdio when std::cout
// cannot take it (it ran out of memory before it had a buffer).
void print_stopped(const char* what);
