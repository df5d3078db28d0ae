#pragma once

#include <ostream>
#include <string>
#include <string_view>

// The texts about the bgr and bgra kinds of texture (the rest are in front/messages.h).

// After the image's name: a bgr line's image that is not a 24-bit BI_RGB BMP.
inline constexpr std::string_view kNotBgr24 = " is not a 24-bit BMP file";

// Before the report of a bgr Compile from a PNG that is not opaque everywhere.
void print_alpha_dropped_warning(std::ostream& out, const std::string& igb,
                                 const std::string& image);
