/*
 * Turns fault records into the text a run prints, and holds the banner and the fixed headlines.
 * print_table_fault and print_transfer_fault switch on a fault's kind, print what went wrong, and
 * leave the finer wording to helpers in the unnamed namespace, which switch on the cause stored in
 * the same fault. table_fault_causes returns strings from those same helpers, so a report over
 * many lines words a cause as a single run does. Most text leaves through print_line, which
 * flushes. print_backup_kept and print_stopped instead write in pieces, so that they build no
 * string.
 */
#include "front/messages.h"

#include <cstdio>
#include <iostream>

#include "formats/texture_formats.h"
#include "front/advice_messages.h"
#include "front/format_messages.h"
#include "table/keyword_list.h"
#include "table/texture_table.h"

namespace {

// Each element becomes one printed line, so the usage text is changed here without touching
// print_banner.
constexpr std::string_view kBanner[] = {
    "",
    " ===================<<<<<<^^^^>>>>>>===================== ",
    "     TexmongerSE     ",
    "",
    "     Version 1.6 ",
    "",
    "     Moves texture bytes between IGB files and image files ",
    " ===================<<<<<<^^^^>>>>>>===================== ",
    "",
    "To decompile a dds, bmp or png file from a igb file: ",
    "Texmonger.exe -xdds igb_filename image_filename ",
    "",
    "To compile a dds, bmp or png file to a igb file: ",
    "Texmonger.exe igb_filename image_filename ",
    "",
    "You must have this line in your Texmonger.cfg file: ",
    ">>For DXT1, DXT3, or DXT5:",
    "file.igb dxt% texture_width texture_height texture_offset .",
    "(where % = 1, 3, or 5)",
    ">>For PS2:",
    "file.igb ps2 texture_width texture_height palette_offset texture_offset .",
    ">>For BMP (saved as ARGB):",
    "file.igb ragb texture_width texture_height texture_offset .",
    "",
    "Do not overwrite the template dds files (eg. 256256dxt1.dds) ",
    "texmonger-templates writes the templates that DDS and BMP images need",
};

// These headlines are printed as they stand, trailing space included. kNoSpaceFound and
// kCfgNotFound get their outer spaces where print_table_fault prints them, which lets
// table_fault_causes return kCfgNotFound without one.
constexpr std::string_view kNotConfigured = "Texmonger.cfg not configured properly ";
constexpr std::string_view kImproperlyConfigured = "CFG file improperly configured";
constexpr std::string_view kNoSpaceFound = "There was no space found in the line";
constexpr std::string_view kCfgNotFound = "Could not find the cfg file";
constexpr std::string_view kImproperlySetUp = "CFG file improperly setup";
constexpr std::string_view kOneOffset =
    "CFG file improperly configured. Only one offset allowed for a bmp";

// Opens with a semicolon because it is appended to a finished cause. It has to be turned into a
// std::string first, since + does not join a std::string and a string_view.
constexpr std::string_view kEachLine = "; each line is an IGB name, one space and its fields";

// A ragb, bgra or bgr line with more than one triple.
std::string one_triple_advice(const TableFault& fault) {
    return "A " + std::string(format_keyword(fault.format)) +
           " line takes exactly one texture_width texture_height texture_offset triple";
}

// What is wrong with a line that has no space, said of `line` ("Line 4 of Texmonger.cfg").
std::string no_space_cause(const TableFault& fault, const std::string& line) {
    // Tabs are tested first: a line separated by tabs alone also has no space, and the general
    // text would not tell its writer what to replace.
    if (fault.tab) return line + " has tabs where single spaces belong";
    return line + " is empty, starts with a space or has no space" + std::string(kEachLine);
}

// `line` is the sentence's subject, as in no_space_cause. The limit is spelled out in the text and
// not taken from the fault, so it has to change together with the check that reports LineTooLong.
std::string too_long_cause(const std::string& line) {
    return line + " is longer than 64 KiB" + std::string(kEachLine);
}

// The label says dds_name whatever type the image has; a BMP or PNG name is printed after it too.
void print_names(std::ostream& out, const std::string& igb, const std::string& image) {
    print_line(out, "igb_name = " + igb + " dds_name = " + image);
}

// Every text starts with the IGB name, since the line was found by it. The switch has no default,
// so a compiler that checks enum switches can point out a shape that was added without a text.
std::string shape_text(const TableFault& fault, const std::string& igb) {
    std::string line = "The line for " + igb;
    switch (fault.shape) {
        case EntryShape::NoTriple:
            return line + " lists no texture_width texture_height texture_offset triple";
        case EntryShape::IncompleteTriple:
            return line + " ends inside a texture_width texture_height texture_offset triple";
        case EntryShape::ZeroWidth:
            return line + " gives mipmap level " + std::to_string(fault.level) + " a width of 0";
        case EntryShape::WidthNotHalving:
            // With level 2, width 100 and previous_width 256 this reads "gives mipmap level 2 the
            // width 100, which is not 256 halved one or more times"; 128 or 64 would be such a
            // halving.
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
            // The level is named just for formats that can list several; for others a level number
            // would point at nothing in the line. At one byte a pixel, 65536 x 65536 needs
            // 4294967296 bytes, one more than the limit in the text.
            const bool levels = lists_mipmaps(fault.format);
            return line + " gives " +
                   (levels ? "mipmap level " + std::to_string(fault.level) + " " : "") +
                   "the size " + std::to_string(fault.width) + " x " +
                   std::to_string(fault.height) + ", which needs more than 4294967295 bytes";
        }
    }
    // Reached when the shape matches no case; the unfinished sentence still names the line at
    // fault.
    return line;
}

std::string not_a_number_text(const TableFault& fault, const std::string& igb) {
    return "The line for " + igb + " has " + fault.text + " where a decimal number belongs";
}

// Follows not_a_number_text, which quotes the field, and says how to mend it. A Hex fault with the
// text 0x1000 and hex_value 4096 gives "0x1000 is 4096 in decimal", which can be copied straight
// into the line.
std::string number_advice(const TableFault& fault) {
    switch (fault.number.problem) {
        case NumberProblem::Hex:
            return fault.text + " is " + std::to_string(fault.number.hex_value) + " in decimal";
        case NumberProblem::MaybeHex:
            return maybe_hex_advice(fault);
        case NumberProblem::TooLarge:
            // This is 2 to the power 32 less 1, the largest number that 32 unsigned bits hold.
            return "Sizes and offsets go up to 4294967295";
        case NumberProblem::None:
        case NumberProblem::NotDecimal:
            break;
    }
    // A tab does not separate fields, so "256", a tab and "128" arrive as one field. The quoted
    // field looks like two good numbers on screen, which is why the tab gets advice of its own.
    if (fault.text.find('\t') != std::string::npos) {
        return "Separate the fields with single spaces, not tabs";
    }
    return "Write sizes and offsets as whole decimal numbers, such as 4096";
}

// Picks one piece of advice, and the first match wins. Whether Texmonger.cfg could be read at all
// comes before the hints, because they describe its contents; the plain "has no line" is left for
// when no hint applies.
std::string not_found_advice(const NotFoundHints& hints, const std::string& igb,
                             const std::string& image) {
    const std::string cfg = kTextureTableName;
    switch (hints.access) {
        case CfgAccess::Missing:
            if (hints.cfg_txt) return cfg_txt_advice();
            // The second folder is mentioned just when igb_folder is set, so the message does not
            // end in an empty name.
            return "There is no " + cfg + " in " + hints.folder +
                   (hints.igb_folder.empty() ? "" : " or in " + hints.igb_folder);
        case CfgAccess::Unreadable:
            return cfg + " in " + hints.folder + " cannot be read: " + hints.reason;
        case CfgAccess::Read:
            break;
    }
    // Here -xdds was taken for the IGB name and the real IGB name landed in `image`. That is why
    // `image` is printed in the IGB's place: for tex.igb the advice reads "Texmonger -xdds tex.igb
    // image_filename".
    if (hints.switch_alone) {
        return "To decompile, give -xdds and two names: Texmonger -xdds " + image +
               " image_filename";
    }
    // The names were probably given in the wrong order, since the table knows the one given as the
    // image.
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
    // Line number 0 stands for no such line. This comes after the near matches, which name a line
    // the user can act on directly.
    if (hints.not_utf8_line != 0) return not_utf8_advice(hints.not_utf8_line);
    return cfg + " has no line for " + igb;
}

// fault.text changes its meaning with the cause: for NoFields it is the keyword that nothing
// follows, for Unknown it is the word found in the keyword's place.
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
    // keyword_list supplies the accepted words, so this sentence does not repeat them by hand.
    return line + " has " + fault.text + " where " + keyword_list() +
           " belongs (lower or upper case)";
}

// The causes share a beginning that ends in "has ", so each text here must continue that sentence.
// The exception is LineTooLong, which drops the beginning and names the line by its number.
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
        // Only print_table_fault gets here with this cause; table_fault_causes deals with it
        // before calling, as its wording carries no line number.
        case FieldListCause::LineTooLong:
            return too_long_cause("Line " + std::to_string(fault.line_number) +
                                  " of Texmonger.cfg");
        case FieldListCause::TooManyFields:
            break;
    }
    // TooManyFields arrives here by its break. The 99 is written into the text, so it must follow
    // the limit that the table's reader applies.
    return line + "more than 99 fields";
}

// The words complete "it is the ... of this run" in print_transfer_fault. They are string
// literals, so the returned pointer stays valid for the whole run.
const char* role_text(FileRole role) {
    switch (role) {
        case FileRole::Template:
            return "template";
        case FileRole::IgbFile:
            return "IGB file";
        case FileRole::TextureTable:
            return "Texmonger.cfg";
    }
    return "";
}

// How to save an image that a line of `format` takes.
std::string_view advice_for(TextureFormat format) { return traits_of(format).advice; }

std::string size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Meant for the four layout mismatches that print_image_refusal passes on. OneDimensional has no
// case of its own and takes the last return, so any other mismatch sent here would also be called
// a 1D texture.
std::string layout_text(ImageMismatch mismatch, const ImageHeader& header) {
    switch (mismatch) {
        case ImageMismatch::CubeMap:
            return " holds a cube map";
        case ImageMismatch::VolumeTexture:
            return " holds a volume texture";
        case ImageMismatch::TextureArray:
            return " holds a texture array of " + std::to_string(header.array_size);
        default:
            break;
    }
    return " holds a 1D texture";
}

// The refusal's own line, and the advice that an editor's user can follow.
void print_image_refusal(std::ostream& out, const TransferFault& fault) {
    // Shared ending for the cases where file and line disagree on the type: for a.igb and the
    // keyword dxt1 it gives ", but Texmonger.cfg lists a.igb as dxt1".
    const std::string lists = ", but Texmonger.cfg lists " + fault.igb + " as ";
    const std::string keyword(format_keyword(fault.expected.format));
    const std::string wanted = size_text(fault.expected.width, fault.expected.height);
    // `text` is joined directly to the file's name, so it has to begin with a space.
    std::string text;
    // Starts as the advice for the line's format, and a case replaces it where something else
    // helps more. A case that leaves it alone, such as a cube map, tells the user how to save the
    // kind of image the line takes.
    std::string advice(advice_for(fault.expected.format));
    switch (fault.mismatch) {
        case ImageMismatch::OtherFormat:
            text = " is a " + fault.header.other_format + " file" + lists + keyword;
            break;
        case ImageMismatch::NotAnImage:
            text = " is not a DDS or BMP file";
            break;
        case ImageMismatch::DamagedHeader:
            text = " has a damaged header";
            advice = "Save it again from your image editor";
            break;
        case ImageMismatch::BmpForDdsLine:
            text = " is a BMP file" + lists + keyword;
            break;
        case ImageMismatch::DdsForBmpLine:
            text = " is a DDS file" + lists + keyword;
            break;
        case ImageMismatch::WrongDdsKind:
            text = " is a DDS file of type " + fault.header.kind_text + lists + keyword;
            break;
        case ImageMismatch::CubeMap:
        case ImageMismatch::VolumeTexture:
        case ImageMismatch::TextureArray:
        case ImageMismatch::OneDimensional:
            text = layout_text(fault.mismatch, fault.header);
            break;
        case ImageMismatch::WrongSize:
        case ImageMismatch::WrongPngSize: {
            // A PNG's size is kept in png_size and not in the header, so the two mismatches share
            // the wording but must read different fields. A 128 x 128 picture for a 256 x 256 line
            // gets the advice "Save it at 256 x 256".
            const bool png = fault.mismatch == ImageMismatch::WrongPngSize;
            text = " holds a " +
                   (png ? size_text(fault.png_size.width, fault.png_size.height)
                        : size_text(fault.header.width, fault.header.height)) +
                   " picture, but Texmonger.cfg lists " + wanted + " for " + fault.igb;
            advice = "Save it at " + wanted;
            break;
        }
        case ImageMismatch::FewerMipmaps:
            text = " holds " + counted(fault.header.mipmap_count, "mipmap level") +
                   ", but Texmonger.cfg lists " + std::to_string(fault.expected.levels) + " for " +
                   fault.igb;
            advice = "Save it with mipmaps";
            break;
        case ImageMismatch::NotBgraWithAlpha:
            text = " is not a 32-bit BMP file with alpha";
            advice = advice_for(fault.expected.format);
            break;
        case ImageMismatch::NotBgr24:
            text = kNotBgr24;
            break;
        case ImageMismatch::TopDownRows:
            text = " stores its rows top to bottom";
            advice = "Save it with rows bottom to top, as BMP files usually are";
            break;
    }
    print_line(out, fault.name + text);
    // Overrides whatever the switch chose: a refused template comes from texmonger-templates and
    // not from an image editor, so advice on saving it again would not fit.
    print_line(out, fault.template_refused
                        ? "texmonger-templates --force writes a template that matches"
                        : advice);
}

// The system's reason for a failed open, read or write, where it gave one.
void print_reason(std::ostream& out, const TransferFault& fault) {
    // Without this test a fault that carries no reason would print a blank line.
    if (!fault.reason.empty()) print_line(out, fault.reason);
}

}  // namespace

// Flushed at each line because main turns off syncing with stdio, after which std::cout may hold
// text back in its own buffer while the run waits or works.
void print_line(std::ostream& out, std::string_view text) { out << text << '\n' << std::flush; }

// No line break, so the answer is typed on the same line. The flush makes the question visible
// before the program waits for input.
void print_prompt(std::ostream& out, std::string_view text) { out << text << std::flush; }

void print_banner(std::ostream& out) {
    for (std::string_view line : kBanner) {
        print_line(out, line);
    }
}

// Prints a fixed headline, then the specific cause and, where there is some, advice. `igb` and
// `image` are the names given for the run, which need not occur in the table.
void print_table_fault(std::ostream& out, const TableFault& fault, const std::string& igb,
                       const std::string& image) {
    switch (fault.kind) {
        case TableFaultKind::NoSpace:
            print_line(out, "");
            print_line(out, kNotConfigured);
            print_line(out, "");
            print_line(out, " " + std::string(kNoSpaceFound) + " ");
            print_names(out, igb, image);
            // A line without a space has no end to its name, so it cannot be called by an IGB name
            // and is given by its number.
            print_line(out, no_space_cause(fault, "Line " + std::to_string(fault.line_number) +
                                                      " of Texmonger.cfg"));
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
        // print_image_not_named prints this fault's whole message, so no headline is put before
        // it.
        case TableFaultKind::ImageUnnamed:
            print_image_not_named(out, fault, igb);
            break;
        case TableFaultKind::Utf16:
            print_line(out, kCfgIsUtf16);
            break;
    }
}

// Leaves out the headlines and the line number, for a caller that lists many lines. The wording
// comes from the helpers print_table_fault uses, so a change to one of them shows in both.
std::vector<std::string> table_fault_causes(const TableFault& fault, const std::string& igb) {
    switch (fault.kind) {
        case TableFaultKind::NoSpace:
            return {no_space_cause(fault, "The line")};
        // The hints are not used here: not_found_advice needs the image's name, which this
        // function is not given.
        case TableFaultKind::NotFound:
            return {std::string(kCfgNotFound)};
        case TableFaultKind::Keyword:
            return {keyword_advice(fault, igb)};
        case TableFaultKind::FieldList:
            // field_list_advice would put the line's number into the sentence, so the too-long
            // case is worded here with "The line" instead.
            return {fault.field_list_cause == FieldListCause::LineTooLong
                        ? too_long_cause("The line")
                        : field_list_advice(fault, igb)};
        case TableFaultKind::OneOffset:
            return {one_triple_advice(fault)};
        case TableFaultKind::NotANumber:
            // Two entries, in the order the header promises: the cause first, then the advice.
            return {not_a_number_text(fault, igb), number_advice(fault)};
        case TableFaultKind::Unfollowable:
            return {shape_text(fault, igb)};
        case TableFaultKind::Utf16:
            return {std::string(kCfgIsUtf16)};
        case TableFaultKind::ImageUnnamed:
            break;  // the lookup's alone: no single line has it
    }
    // An empty list means that there is nothing to say about a single line.
    return {};
}

// Prints a blank line, the failure with its advice, and last any warning about files left half
// written. Those warnings stand after the switch because they depend on flags and not on the kind
// of fault.
void print_transfer_fault(std::ostream& out, const TransferFault& fault) {
    if (fault.kind == TransferFaultKind::Interrupted) {
        return;  // the run ends as the interrupt asked, with nothing more to say
    }
    print_line(out, "");
    switch (fault.kind) {
        case TransferFaultKind::CouldNotOpen:
            print_line(out, "Could not open " + fault.name);
            print_reason(out, fault);
            // The system's reason says just that the file could not be opened; this adds which
            // line wanted the template and which program writes it.
            if (fault.missing_template) {
                print_line(out, fault.name + " is the template for " + fault.igb +
                                    "'s line; texmonger-templates writes it");
            }
            break;
        case TransferFaultKind::TooShort:
            print_line(out, fault.name + " holds " + std::to_string(fault.held) + " bytes, but " +
                                std::to_string(fault.needed) + " are needed");
            // Missing mipmap levels are a cause the user can mend when saving, so they get their
            // own advice; other short files go to print_too_short_advice.
            if (fault.fewer_mipmaps) {
                print_line(out,
                           "The DDS file has fewer mipmap levels than Texmonger.cfg lists for " +
                               fault.igb + "; save it with mipmaps");
            } else {
                print_too_short_advice(out, fault);
            }
            break;
        case TransferFaultKind::CouldNotRead:
            print_line(out, "Could not read " + fault.name);
            print_reason(out, fault);
            break;
        case TransferFaultKind::CouldNotWrite:
            print_line(out, "Could not write " + fault.name);
            print_reason(out, fault);
            break;
        case TransferFaultKind::NotAnImageToReplace:
            print_line(out,
                       "Refusing to overwrite " + fault.name + ": it is not a DDS or BMP file");
            print_line(out, "Give the image another name, or delete " + fault.name + " first");
            break;
        // Both kinds share one function, which receives the whole fault and so can still tell them
        // apart.
        case TransferFaultKind::OtherImageToReplace:
        case TransferFaultKind::NameSaysOtherType:
            print_image_type_refusal(out, fault);
            break;
        case TransferFaultKind::InUse:
            print_line(out, fault.name + " is in use by another program");
            print_line(out, kCloseTheOtherProgram);
            break;
        case TransferFaultKind::ImageRefused:
            print_image_refusal(out, fault);
            break;
        case TransferFaultKind::DamagedPng:
            print_line(out, fault.name + " is a damaged PNG file");
            print_line(out, "Save it again from your image editor");
            break;
        case TransferFaultKind::TooLargeForPng:
            // Names the IGB file and not the image, because the size comes from the texture and
            // another image name would not help. DDS and BMP are offered instead.
            print_line(out, fault.igb + "'s texture is too large for a PNG file");
            print_line(out, "Decompile it to a DDS or BMP file instead");
            break;
        case TransferFaultKind::SameFile:
            print_line(out, "Refusing to overwrite " + fault.name + ": it is the " +
                                role_text(fault.role) + " of this run");
            break;
        // Already handled by the early return; the case is listed so that the switch covers this
        // kind too.
        case TransferFaultKind::Interrupted:
            break;
    }
    // The undo file is tested first, since the second condition alone would hold in both cases.
    // With old bytes kept, the user just runs again; without them, a backup of their own is the
    // remedy offered.
    if (fault.igb_partly_patched && fault.undo_kept) {
        // The suffix is part of a real file's name, so it must stay the same as the one used where
        // the undo file is written.
        print_line(out, fault.igb + " may be partly patched; its old bytes are kept in " +
                            fault.igb + ".texmonger-undo, and the next run on it puts them back");
    } else if (fault.igb_partly_patched) {
        print_line(out, fault.igb + " may be partly patched; restore it from your backup");
    }
    // Not an else: the image's state is separate from the IGB's, and one fault can report both.
    if (fault.image_partly_written) {
        print_line(out, fault.image + " may be partly written");
    }
}

void print_backup_kept(std::ostream& out, const std::string& image, const std::string& backup) {
    // In pieces: it follows the last write, where nothing allocates.
    out << image << "'s old copy is kept as " << backup << '\n' << std::flush;
}

// Joins its text into a new string, which may allocate, so it does not suit the places
// print_backup_kept is written for.
void print_waiting(std::ostream& out, const std::string& name) {
    print_line(out, "Waiting for " + name + ": another program is using it");
}

void print_stopped(const char* what) {
    // std::cout, as every other text: on a Windows console it is the one that shows names
    // right. When it cannot take the line (memory ran out before it had a buffer), stdout
    // can, from its own.
    static const char* const kAdvice = "Free some memory (close other programs) and run it again";
    std::cout << "Texmonger stopped: " << what << '\n' << kAdvice << '\n' << std::flush;
    // True when the write above failed, or when an earlier failure had left the stream refusing
    // output.
    if (!std::cout) {
        // A stream in a failed state ignores further writes. main passes std::cout to end_run
        // right after this, so the state is cleared to give that output a chance.
        std::cout.clear();
        std::fputs("Texmonger stopped: ", stdout);
        // fputs writes the text as it is, so a percent sign in an error message is harmless, and
        // it adds no line break, hence the separate calls.
        std::fputs(what, stdout);
        std::fputs("\n", stdout);
        std::fputs(kAdvice, stdout);
        std::fputs("\n", stdout);
        // main may wait for a key next, and the message has to be on the screen before that.
        std::fflush(stdout);
    }
}
