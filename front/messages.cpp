#include "front/messages.h"

#include <cstdio>
#include <iostream>

#include "front/advice_messages.h"
#include "front/image_messages.h"
#include "table/texture_table.h"

namespace {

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

const char* role_text(FileRole role) {
    switch (role) {
        case FileRole::Template:
            return "template";
        case FileRole::IgbFile:
            return "IGB file";
        case FileRole::TextureTable:
            return kTextureTableName;
    }
    return "";
}

// The system's reason for a failed open, read or write, where it gave one.
void print_reason(std::ostream& out, const TransferFault& fault) {
    if (!fault.reason.empty()) print_line(out, fault.reason);
}

}  // namespace

void print_banner(std::ostream& out) {
    for (std::string_view line : kBanner) {
        print_line(out, line);
    }
}

void print_transfer_fault(std::ostream& out, const TransferFault& fault) {
    if (fault.kind == TransferFaultKind::Interrupted) {
        return;  // the run ends as the interrupt asked, with nothing more to say
    }
    print_line(out, "");
    switch (fault.kind) {
        case TransferFaultKind::CouldNotOpen:
            print_line(out, "Could not open " + fault.name);
            print_reason(out, fault);
            if (fault.missing_template) {
                print_line(out, fault.name + " is the template for " + fault.igb +
                                    "'s line; texmonger-templates writes it");
            }
            break;
        case TransferFaultKind::TooShort:
            print_line(out, fault.name + " holds " + std::to_string(fault.held) + " bytes, but " +
                                std::to_string(fault.needed) + " are needed");
            if (fault.fewer_mipmaps) {
                print_line(out, "The DDS file has fewer mipmap levels than " +
                                    std::string(kTextureTableName) + " lists for " + fault.igb +
                                    "; save it with mipmaps");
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
            print_line(out, "Refusing to overwrite " + fault.name + ": it is not a " + kImageTypes +
                                " file");
            print_line(out, "Give the image another name, or delete " + fault.name + " first");
            break;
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
            print_line(out, fault.igb + "'s texture is too large for a PNG file");
            print_line(out, std::string("Decompile it to a ") + kTemplateTypes + " file instead");
            break;
        case TransferFaultKind::SameFile:
            print_line(out, "Refusing to overwrite " + fault.name + ": it is the " +
                                role_text(fault.role) + " of this run");
            break;
        case TransferFaultKind::Interrupted:
            break;
    }
    if (fault.igb_partly_patched && fault.undo_kept) {
        print_line(out, fault.igb + " may be partly patched; its old bytes are kept in " +
                            fault.igb + ".texmonger-undo, and the next run on it puts them back");
    } else if (fault.igb_partly_patched) {
        print_line(out, fault.igb + " may be partly patched; restore it from your backup");
    }
    if (fault.image_partly_written) {
        print_line(out, fault.image + " may be partly written");
    }
}

void print_backup_kept(std::ostream& out, const std::string& image, const std::string& backup) {
    // In pieces: it follows the last write, where nothing allocates.
    out << image << "'s old copy is kept as " << backup << '\n' << std::flush;
}

void print_waiting(std::ostream& out, const std::string& name) {
    print_line(out, "Waiting for " + name + ": another program is using it");
}

void print_stopped(const char* what) {
    // std::cout, as every other text: on a Windows console it is the one that shows names
    // right. When it cannot take the line (memory ran out before it had a buffer), stdout
    // can, from its own.
    static const char* const kAdvice = "Free some memory (close other programs) and run it again";
    std::cout << "Texmonger stopped: " << what << '\n' << kAdvice << '\n' << std::flush;
    if (!std::cout) {
        std::cout.clear();
        std::fputs("Texmonger stopped: ", stdout);
        std::fputs(what, stdout);
        std::fputs("\n", stdout);
        std::fputs(kAdvice, stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
    }
}
