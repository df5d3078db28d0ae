#include "front/advice_messages.h"

#include "front/messages.h"
#include "table/texture_table.h"

std::string listed_names(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

void print_image_not_named(std::ostream& out, const TableFault& fault, const std::string& igb) {
    print_line(out, std::string(kTextureTableName) + " names " + listed_names(fault.image_names) +
                        " for " + igb + ", but not " + fault.text);
    print_line(out, std::string(fault.image_names.size() == 1 ? "Give that name"
                                                              : "Give one of those names") +
                        ", or add a line for " + fault.text);
}

void print_too_short_advice(std::ostream& out, const TransferFault& fault) {
    if (fault.name == fault.igb) {
        print_line(out, "A texture lies inside its IGB file: check the line's offsets");
    }
}

std::string maybe_hex_advice(const TableFault& fault) {
    return "If " + fault.text + " is hex, as a hex editor shows it, it is " +
           std::to_string(fault.number.hex_value) + " in decimal";
}
