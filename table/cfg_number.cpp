/*
 * Reads the numeric fields of a table and explains why a field is not acceptable as a decimal
 * number. check_cfg_number classifies the text and cfg_number converts it; both skip the same
 * leading characters, so they see the same digits. The conversion has no error result and relies
 * on the check having passed.
 */
#include "table/cfg_number.h"

#include <optional>

namespace {

constexpr std::uint64_t kLargest = 0xFFFFFFFFu;

// A space is not skipped, so one left at the front makes the check answer NotDecimal.
std::string_view skip_leading(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == '\t' || field[i] == '\v' || field[i] == '\f')) {
        ++i;
    }
    return field.substr(i);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of hex digits, or none when one is not a hex digit or the value passes 64 bits.
std::optional<std::uint64_t> hex_value(std::string_view digits) {
    // Sixteen hex digits fill exactly 64 bits, so this limit keeps the multiplication below from
    // overflowing.
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = is_digit(c)              ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Both forms need at least one digit besides their mark, so "0x" and "h" give none. "1000h" gives
// 4096.
std::optional<std::uint64_t> written_in_hex(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        return hex_value(text.substr(2));
    }
    if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
        return hex_value(text.substr(0, text.size() - 1));
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t cfg_number(std::string_view field) {
    std::string_view text = skip_leading(field);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    std::uint32_t value = 0;  // the check let through no more than 4294967295
    // Stops at the first character that is not a digit, which is how a lone "." comes out as 0.
    for (std::size_t i = 0; i < text.size() && is_digit(text[i]); ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return value;
}

NumberCheck check_cfg_number(std::string_view field) {
    NumberCheck check;
    std::string_view text = skip_leading(field);
    if (text == ".") return check;
    // Runs before the "+" is removed, so "+0x10" is not taken as hex and ends as NotDecimal.
    if (const std::optional<std::uint64_t> hex = written_in_hex(text)) {
        check.problem = *hex > kLargest ? NumberProblem::TooLarge : NumberProblem::Hex;
        check.hex_value = *hex;
        return check;
    }
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    // A hex editor shows offsets with leading zeros, and letters among the digits: read as
    // decimal, 00001000 would be byte 1000, not 4096.
    const bool has_letter = text.find_first_not_of("0123456789") != std::string_view::npos;
    // The size test lets a plain "0" through as decimal, while "00" and "0256" are stopped. Text
    // with any character outside the hex digits, such as "4,096", goes on to the decimal loop.
    if ((has_letter || (text.size() > 1 && text[0] == '0')) &&
        text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos) {
        constexpr std::size_t kHexEditorDigits = 8;
        check.problem =
            text.size() <= kHexEditorDigits ? NumberProblem::MaybeHex : NumberProblem::NotDecimal;
        // More than 16 digits have no 64-bit value and leave 0 here; such a field is already
        // NotDecimal.
        check.hex_value = hex_value(text).value_or(0);
        return check;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (!is_digit(c)) {
            check.problem = NumberProblem::NotDecimal;
            return check;
        }
        // Adding stops once the limit is passed, so value never exceeds 42949672959 and cannot
        // wrap however long the field is.
        if (value <= kLargest) value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > kLargest) check.problem = NumberProblem::TooLarge;  // the rest still checked
    }
    // Reached with empty text by an empty field or a lone "+", for which the loop found nothing to
    // reject.
    if (text.empty()) check.problem = NumberProblem::NotDecimal;
    return check;
}
