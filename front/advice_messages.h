#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_fault.h"
#include "transfer/transfer_fault.h"

// The texts of the refusals that keep a name typed as its user types it from reaching
// another texture, and of a Texmonger.cfg saved the wrong way. messages.h prints the rest.

// "1 colour", "2 colours": a count and its noun, in agreement.
[[nodiscard]] std::string counted(std::uint64_t count, const std::string& noun);

// "a", "a and b", "a, b and c".
[[nodiscard]] std::string listed_names(const std::vector<std::string>& names);

// Every line for the IGB file names an image, none of them the run's.
void print_image_not_named(std::ostream& out, const TableFault& fault, const std::string& igb);

// After "<name> holds <n> bytes, but <m> are needed", unless the image lacks mipmaps.
void print_too_short_advice(std::ostream& out, const TransferFault& fault);

// The advice for a number field written as a hex editor shows offsets.
[[nodiscard]] std::string maybe_hex_advice(const TableFault& fault);

// A Decompile whose image name, or the image already there, is of another type.
void print_image_type_refusal(std::ostream& out, const TransferFault& fault);

// Texmonger.cfg is missing, but Notepad's Texmonger.cfg.txt is there.
[[nodiscard]] std::string cfg_txt_advice();
// Texmonger.cfg is UTF-16 text.
inline constexpr std::string_view kCfgIsUtf16 =
    "Texmonger.cfg is saved as UTF-16; save it as UTF-8";
// A line of Texmonger.cfg that is not UTF-8 text.
[[nodiscard]] std::string not_utf8_advice(std::size_t line);

// After the usage text, when the one argument is a file, as one dropped on the .exe is.
void print_one_file_dropped(std::ostream& out, const std::string& file);
// After "<name> is in use by another program".
inline constexpr std::string_view kCloseTheOtherProgram =
    "Close the program that has it open (the game, an editor or a viewer), then run Texmonger "
    "again";
