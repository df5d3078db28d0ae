/*
 * Turns a TableFault into the sentences a user reads. print_table_fault writes the heading for the
 * fault's kind and then its cause, while table_fault_causes returns causes as strings and prints
 * nothing. Both share the helpers that build a cause from the fault's fields, so a change of
 * wording there shows in both. The kind decides which fields are read, often with a finer cause
 * inside it.
 */
#include <string>

#include "front/advice_messages.h"
#include "front/messages.h"
#include "table/keyword_list.h"
#include "table/texture_table.h"

// The texts of a Texmonger.cfg that does not give the run its line.

namespace {

// Some spaces sit in these texts and others are added in printing: kNotConfigured ends in one,
// while print_table_fault puts them around kNoSpaceFound and after kCfgNotFound.
constexpr std::string_view kNotConfigured = "Texmonger.cfg not configured properly ";
constexpr std::string_view kImproperlyConfigured = "CFG file improperly configured";
constexpr std::string_view kNoSpaceFound = "There was no space found in the line";
constexpr std::string_view kCfgNotFound = "Could not find the cfg file";
constexpr std::string_view kImproperlySetUp = "CFG file improperly setup";
constexpr std::string_view kOneOffset =
    "CFG file improperly configured. Only one offset allowed for a bmp";

// Begins with a semicolon because no_space_cause and too_long_cause join it to the end of their
// own sentence.
constexpr std::string_view kEachLine = "; each line is an IGB name, one space and its fields";

// A ragb, bgra or bgr line with more than one triple.
std::string one_triple_advice(const TableFault& fault) {
    return "A " + std::string(format_keyword(fault.format)) +
           " line takes exactly one texture_width texture_height texture_offset triple";
}

// What is wrong with a line that has no space, said of `line` ("Line 4 of Texmonger.cfg").
std::string no_space_cause(const TableFault& fault, const std::string& line) {
    // Tabs are tested first, as the general sentence would not tell the user that the separator is
    // the wrong character.
    if (fault.tab) return line + " has tabs where single spaces belong";
    return line + " is empty, starts with a space or has no space" + std::string(kEachLine);
}

// The caller gives the subject: a numbered line for print_table_fault, plain "The line" for
// table_fault_causes.
std::string too_long_cause(const std::string& line) {
    return line + " is longer than 64 KiB" + std::string(kEachLine);
}

void print_names(std::ostream& out, const std::string& igb, const std::string& image) {
    print_line(out, "igb_name = " + igb + " dds_name = " + image);
}

// Every case returns its own sentence. A new EntryShape needs a case too, or its message stops at
// the bare "The line for a.igb".
std::string shape_text(const TableFault& fault, const std::string& igb) {
    std::string line = "The line for " + igb;
    switch (fault.shape) {
        case EntryShape::NoTriple:
            return line + " lists no texture_width texture_height texture_offset triple";
        case EntryShape::IncompleteTriple:
            return line + " ends inside a texture_width texture_height texture_offset triple";
        case EntryShape::ZeroWidth:
            return line + " gives mipmap level " + std::to_string(fault.level) + " a width of 0";
        // Level 2 with width 100 after a previous_width of 256 reads "gives mipmap level 2 the
        // width 100, which is not 256 halved one or more times".
        case EntryShape::WidthNotHalving:
            return line + " gives mipmap level " + std::to_string(fault.level) + " the width " +
                   std::to_string(fault.width) + ", which is not " +
                   std::to_string(fault.previous_width) + " halved one or more times";
        case EntryShape::Ps2Fields:
            return line +
                   " needs four fields: texture_width texture_height palette_offset "
                   "texture_offset";
        case EntryShape::RagbFields:
            return line + " needs three fields: texture_width texture_height texture_offset";
        case EntryShape::LevelTooLarge: {
            // The level is named only for a format that has levels; otherwise the sentence goes
            // straight to the size. As a measure of the limit, 65536 x 65536 at one byte a texel
            // is 4294967296 bytes, one too many.
            const bool levels = traits_of(fault.format).has_levels;
            return line + " gives " +
                   (levels ? "mipmap level " + std::to_string(fault.level) + " " : "") +
                   "the size " + std::to_string(fault.width) + " x " +
                   std::to_string(fault.height) + ", which needs more than 4294967295 bytes";
        }
    }
    return line;
}

std::string not_a_number_text(const TableFault& fault, const std::string& igb) {
    return "The line for " + igb + " has " + fault.text + " where a decimal number belongs";
}

// Hex, MaybeHex and TooLarge have advice of their own; the rest share the ending, where a tab is
// looked for first. For the text 0x1000 with a hex_value of 4096 the result is "0x1000 is 4096 in
// decimal".
std::string number_advice(const TableFault& fault) {
    switch (fault.number.problem) {
        case NumberProblem::Hex:
            return fault.text + " is " + std::to_string(fault.number.hex_value) + " in decimal";
        case NumberProblem::MaybeHex:
            return maybe_hex_advice(fault);
        case NumberProblem::TooLarge:
            return "Sizes and offsets go up to 4294967295";
        case NumberProblem::None:
        case NumberProblem::NotDecimal:
            break;
    }
    // A tab within the text points to fields that were run together, so the separator is what
    // needs mending, not the digits.
    if (fault.text.find('\t') != std::string::npos) {
        return "Separate the fields with single spaces, not tabs";
    }
    return "Write sizes and offsets as whole decimal numbers, such as 4096";
}

// The first hint that applies wins, so the order of the tests is part of the result. A table that
// is missing or unreadable is answered at once, and only one that was read goes on to the hints
// about its lines. With no hint left, the plain "has no line for" closes the list.
std::string not_found_advice(const NotFoundHints& hints, const std::string& igb,
                             const std::string& image) {
    const std::string cfg = kTextureTableName;
    switch (hints.access) {
        case CfgAccess::Missing:
            if (hints.cfg_txt) return cfg_txt_advice();
            // An empty igb_folder drops the "or in" part, so just one folder is named.
            return "There is no " + cfg + " in " + hints.folder +
                   (hints.igb_folder.empty() ? "" : " or in " + hints.igb_folder);
        case CfgAccess::Unreadable:
            return cfg + " in " + hints.folder + " cannot be read: " + hints.reason;
        case CfgAccess::Read:
            break;
    }
    // After "Texmonger -xdds a.igb" the igb is "-xdds" and the image is "a.igb", which is why
    // image stands in the IGB name's place here. This must come before the image_has_line test:
    // a.igb may well have a line, and the advice would then be about the order of the names.
    if (hints.switch_alone) {
        return "To decompile, give -xdds and two names: Texmonger -xdds " + image +
               " image_filename";
    }
    // Catches names given the wrong way round: with "a.dds a.igb" it is the image argument that
    // has a line.
    if (hints.image_has_line) {
        return cfg + " has a line for " + image + ": the IGB name comes first";
    }
    if (!hints.case_match.empty()) {
        return cfg + " has a line for " + hints.case_match +
               "; names must match exactly, case included";
    }
    if (!hints.path_match.empty()) {
        return cfg + " has a line for " + hints.path_match +
               "; give the name exactly as that line does";
    }
    // Zero means that no such line was noted.
    if (hints.not_utf8_line != 0) return not_utf8_advice(hints.not_utf8_line);
    return cfg + " has no line for " + igb;
}

// fault.text plays two parts: for NoFields it is the keyword that nothing follows, for Unknown the
// word that was refused. A line "bad.igb dxt9 4 4 0 ." takes the last return, which quotes dxt9
// and lists the keywords.
std::string keyword_advice(const TableFault& fault, const std::string& igb) {
    const std::string line = "The line for " + igb;
    switch (fault.keyword_cause) {
        case KeywordCause::TwoSpaces:
            return line + " has two spaces after its name";
        case KeywordCause::Missing:
            return line + " has no format keyword";
        case KeywordCause::NoFields:
            return line + " has no fields after " + fault.text;
        case KeywordCause::Tab:
            return line + " has a tab where a single space belongs";
        case KeywordCause::Unknown:
            break;
    }
    return line + " has " + fault.text + " where " + keyword_list() +
           " belongs (lower or upper case)";
}

std::string field_list_advice(const TableFault& fault, const std::string& igb) {
    const std::string line = "The line for " + igb + " has ";
    switch (fault.field_list_cause) {
        case FieldListCause::TwoSpaces:
            return line + "two spaces in a row";
        case FieldListCause::NoSpaceAtEnd:
            return line + "no space after its last field";
        case FieldListCause::TextAfterDot:
            return line + "text after its final dot";
        case FieldListCause::SpaceAfterImageName:
            return line + "a space after its image name";
        // This one leaves out the prefix built above and gives the line by its number instead of
        // by its IGB name.
        case FieldListCause::LineTooLong:
            return too_long_cause("Line " + std::to_string(fault.line_number) + " of " +
                                  kTextureTableName);
        case FieldListCause::TooManyFields:
            break;
    }
    return line + "more than 99 fields";
}

}  // namespace

// NoSpace and NotFound also print both names as the run took them, so that a mix-up can be seen.
// There is no default case: a new kind prints nothing until it is given one.
void print_table_fault(std::ostream& out, const TableFault& fault, const std::string& igb,
                       const std::string& image) {
    switch (fault.kind) {
        case TableFaultKind::NoSpace:
            print_line(out, "");
            print_line(out, kNotConfigured);
            print_line(out, "");
            print_line(out, " " + std::string(kNoSpaceFound) + " ");
            print_names(out, igb, image);
            print_line(out, no_space_cause(fault, "Line " + std::to_string(fault.line_number) +
                                                      " of " + kTextureTableName));
            break;
        case TableFaultKind::NotFound:
            print_line(out, "");
            print_line(out, kNotConfigured);
            print_line(out, std::string(kCfgNotFound) + " ");
            print_names(out, igb, image);
            print_line(out, not_found_advice(fault.hints, igb, image));
            break;
        case TableFaultKind::Keyword:
            print_line(out, kImproperlySetUp);
            print_line(out, keyword_advice(fault, igb));
            break;
        case TableFaultKind::FieldList:
            print_line(out, kImproperlyConfigured);
            print_line(out, field_list_advice(fault, igb));
            break;
        case TableFaultKind::OneOffset:
            print_line(out, kOneOffset);
            print_line(out, one_triple_advice(fault));
            break;
        case TableFaultKind::NotANumber:
            print_line(out, kImproperlyConfigured);
            print_line(out, not_a_number_text(fault, igb));
            print_line(out, number_advice(fault));
            break;
        case TableFaultKind::Unfollowable:
            print_line(out, kImproperlyConfigured);
            print_line(out, shape_text(fault, igb));
            break;
        case TableFaultKind::ImageUnnamed:
            print_image_not_named(out, fault, igb);
            break;
        case TableFaultKind::Utf16:
            print_line(out, kCfgIsUtf16);
            break;
    }
}

// The list can be empty, as it is for ImageUnnamed, so a caller must not count on a first element.
// NotANumber gives two entries, the cause and then the advice.
std::vector<std::string> table_fault_causes(const TableFault& fault, const std::string& igb) {
    switch (fault.kind) {
        case TableFaultKind::NoSpace:
            return {no_space_cause(fault, "The line")};
        case TableFaultKind::NotFound:
            // No hint is used here: not_found_advice needs the image name, which this function is
            // not given.
            return {std::string(kCfgNotFound)};
        case TableFaultKind::Keyword:
            return {keyword_advice(fault, igb)};
        case TableFaultKind::FieldList:
            // LineTooLong is taken out before field_list_advice, which would put the line number
            // into the text.
            return {fault.field_list_cause == FieldListCause::LineTooLong
                        ? too_long_cause("The line")
                        : field_list_advice(fault, igb)};
        case TableFaultKind::OneOffset:
            return {one_triple_advice(fault)};
        case TableFaultKind::NotANumber:
            return {not_a_number_text(fault, igb), number_advice(fault)};
        case TableFaultKind::Unfollowable:
            return {shape_text(fault, igb)};
        case TableFaultKind::Utf16:
            return {std::string(kCfgIsUtf16)};
        case TableFaultKind::ImageUnnamed:
            break;  // the lookup's alone: no single line has it
    }
    return {};
}
