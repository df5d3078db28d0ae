#pragma once

#include <string_view>

// The texts about the bgr and bgra kinds of texture (the rest are in front/messages.h).

// After the image's name: a bgr line's image that is not a 24-bit BI_RGB BMP.
inline constexpr std::string_view kNotBgr24 = " is not a 24-bit BMP file";
