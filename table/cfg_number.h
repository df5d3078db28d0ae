#pragma once

#include <cstdint>
#include <string_view>

// Converts a width, height or offset field the way Texmonger.cfg defines it: leading tabs,
// vertical tabs and form feeds skipped, an optional sign, then the leading decimal digits,
// modulo 2^32. Trailing text is ignored, so "256px" is 256, "0x100" is 0 and "-1" is
// 4294967295.
std::uint32_t cfg_number(std::string_view field);
