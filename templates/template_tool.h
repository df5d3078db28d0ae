#pragma once

#include <ostream>
#include <string>
#include <vector>

// texmonger-templates: writes the template files that a Decompile copies its header from.
// With no arguments, one for every line of Texmonger.cfg that parses; with a format, a
// width and a height, that one. Never overwrites a file without --force. Returns the exit
// status: 0 when every template was written or already there, 1 otherwise.
[[nodiscard]] int run_template_tool(const std::vector<std::string>& arguments, std::ostream& out);
