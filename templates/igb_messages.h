#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "igb/igb_listing.h"

// What texmonger-templates --find and --add print about IGB files, in one place.

// Why an IGB file gave no lines: one line, or empty when it was read.
[[nodiscard]] std::string igb_refusal(const std::string& igb, const IgbListing& listing);
// An IGB name that no Texmonger.cfg line can hold.
[[nodiscard]] std::string igb_name_refusal(const std::string& igb);
void print_lines_added(std::ostream& out, std::size_t count);
void print_cfg_not_read(std::ostream& out, int error);
void print_cfg_not_written(std::ostream& out, int error);
