#include "table/cfg_number.h"

std::uint32_t cfg_number(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && (field[i] == '\t' || field[i] == '\v' || field[i] == '\f')) {
        ++i;
    }
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;  // unsigned arithmetic wraps modulo 2^32 by definition
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(field[i] - '0');
    }
    return negative ? 0u - value : value;
}
