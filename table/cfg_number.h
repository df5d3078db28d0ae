#pragma once

#include <cstdint>
#include <string_view>

// The value of a field that check_cfg_number passed: leading tabs, vertical tabs and form
// feeds skipped, an optional "+", then decimal digits; the lone "." is 0. A run reads no
// other field: a line with one is refused.
std::uint32_t cfg_number(std::string_view field);

// Why a field is not a number that cfg_number reads as written.
enum class NumberProblem {
    None,
    Hex,         // 0x1000 or 1000h: a hex editor's way of writing it
    MaybeHex,    // 00001000 or 1F400: digits as a hex editor shows them, up to 8
    TooLarge,    // decimal digits above 4294967295
    NotDecimal,  // anything else: a sign, a unit, a thousands separator
};

struct NumberCheck {
    NumberProblem problem = NumberProblem::None;
    std::uint64_t hex_value = 0;  // Hex, MaybeHex: what the field stands for in hex
};

// A field is a number when, after the skipped leading characters, it is an optional "+"
// and decimal digits only, up to 4294967295, with no leading 0 unless it is "0". A lone
// "." is the usual terminator and passes.
[[nodiscard]] NumberCheck check_cfg_number(std::string_view field);
