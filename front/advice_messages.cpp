/*
 * Turns fault records into advice for the person at the console. Some functions print whole lines
 * through print_line, while others return a text for the caller to place. Nothing here detects a
 * fault: each function relies on the fields that its kind of fault fills in, and picks its wording
 * from them.
 */
#include "front/advice_messages.h"

#include <cctype>

#include "formats/texture_formats.h"
#include "front/print_line.h"
#include "table/texture_table.h"

std::string counted(std::uint64_t count, const std::string& noun) {
    // Zero takes the plural, "0 colours", and a noun must form its plural with a plain s.
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string listed_names(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 adds a comma and i = 2, the last, adds " and ". One name gets no
        // separator, and no names give an empty text.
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
    // The order matters: when the short file is the IGB itself, advice about an image would
    // mislead, so that is ruled out before the template and the format's own advice.
    print_line(out, fault.name == fault.igb ? "A texture lies inside its IGB file: check the "
                                              "line's offsets"
                    : fault.template_refused
                        ? "texmonger-templates --force writes a template that matches"
                        : traits_of(fault.expected.format).advice);
}

std::string maybe_hex_advice(const TableFault& fault) {
    // A field typed as 200 with a hex_value of 512 reads "If 200 is hex, as a hex editor shows it,
    // it is 512 in decimal".
    return "If " + fault.text + " is hex, as a hex editor shows it, it is " +
           std::to_string(fault.number.hex_value) + " in decimal";
}

void print_image_type_refusal(std::ostream& out, const TransferFault& fault) {
    // Here the clash is with a file already there, so the advice is about that file; below, it is
    // the name alone that is wrong.
    if (fault.kind == TransferFaultKind::OtherImageToReplace) {
        print_line(out, "Refusing to overwrite " + fault.name + ": it is a " + fault.found_type +
                            " file, and " + fault.igb + "'s line writes a " + fault.written_type +
                            " file");
        print_line(out, "Give the image another name, or delete " + fault.name + " first");
        return;
    }
    // With a written type of BMP, hero.dds leads to the suggestions hero.bmp and hero.png. A name
    // without a dot is kept whole.
    const std::string stem = fault.name.substr(0, fault.name.rfind('.'));
    std::string extension = "." + fault.written_type;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    print_line(out, fault.name + " would get a " + fault.written_type +
                        " file, but its name says " + fault.found_type);
    print_line(out,
               "Name it " + stem + extension + ", or " + stem + ".png to edit it in any editor");
}

std::string cfg_txt_advice() {
    const std::string cfg = kTextureTableName;
    return cfg + ".txt is there: rename it to " + cfg +
           " (Notepad adds .txt unless \"All files\" is chosen)";
}

std::string not_utf8_advice(std::size_t line) {
    const std::string cfg = kTextureTableName;
    return "Line " + std::to_string(line) + " of " + cfg + " is not UTF-8 text; save " + cfg +
           " as UTF-8";
}

void print_one_file_dropped(std::ostream& out, const std::string& file) {
    print_line(out,
               "Texmonger needs an IGB file and its image: drop both together, or type "
               "Texmonger " +
                   file + " image_filename");
}
