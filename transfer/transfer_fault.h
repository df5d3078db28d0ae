#pragma once

#include <optional>
#include <string>

#include "formats/image_check.h"
#include "formats/image_header.h"
#include "formats/png_file.h"

// What a transfer can report: the faults that stop it, each with the file it names.

// What a file is to this run, for the refusal to overwrite it.
enum class FileRole { Template, IgbFile, TextureTable };

enum class TransferFaultKind {
    CouldNotOpen,
    TooShort,
    CouldNotRead,
    CouldNotWrite,
    SameFile,
    NotAnImageToReplace,  // Decompile onto a file that is not a DDS or BMP file
    OtherImageToReplace,  // Decompile onto an image of another type than it writes
    NameSaysOtherType,    // Decompile into a name whose extension says another type
    InUse,                // another program held the file for longer than the wait
    ImageRefused,         // a file that the Texmonger.cfg line cannot take
    DamagedPng,           // a file with the PNG signature that stb_image cannot read
    TooLargeForPng,       // a Decompile of a texture larger than a PNG writer takes
    Interrupted           // a new image given up at an interrupt; nothing is left of it
};

struct TransferFault {
    TransferFaultKind kind = TransferFaultKind::CouldNotOpen;
    std::string name;
    std::string reason;  // CouldNotOpen, CouldNotRead, CouldNotWrite: the system's, if known
    bool missing_template = false;  // CouldNotOpen: a template that is not there
    std::uint64_t held = 0;         // TooShort
    std::uint64_t needed = 0;       // TooShort: the end of the furthest block read
    bool fewer_mipmaps = false;     // TooShort: the DDS holds level 0 but not every listed level
    FileRole role = FileRole::Template;  // SameFile
    std::string igb;
    std::string image;
    bool template_refused = false;  // ImageRefused: not the image
    // CouldNotRead, CouldNotWrite: the IGB file had already been patched in part, or the
    // image rewritten in place in part.
    bool igb_partly_patched = false;
    bool image_partly_written = false;
    // With igb_partly_patched: its old bytes are still in its undo file, for the next run.
    bool undo_kept = false;
    ImageMismatch mismatch = ImageMismatch::DamagedHeader;  // ImageRefused
    ImageHeader header;                                     // ImageRefused: what it says
    PngSize png_size;           // ImageRefused with WrongPngSize: the size its header declares
    ImageExpectation expected;  // ImageRefused: what the line says
    // OtherImageToReplace, NameSaysOtherType: what the run writes ("DDS", "BMP", "PNG"), and
    // what the file holds or its name says.
    std::string written_type;
    std::string found_type;
};

// What a route (image_route.h) found in the image before the first write, that the run
// warns about whether or not it then succeeds.
struct RouteWarnings {
    // A ps2 Compile whose image's texels use only opaque colours, where the IGB's used others.
    bool palette_alpha_dropped = false;
    // A ps2 Compile from PNG: colours that found no palette entry, and the texels that took
    // the nearest colour instead.
    std::uint64_t colours_not_held = 0;
    std::uint64_t texels_nearest = 0;
    // A ragb or bgra Compile from PNG whose transparent texels are all black, where the IGB's
    // were not.
    bool transparent_colours_dropped = false;
    // A bgr Compile from PNG whose picture is not opaque everywhere: the texture keeps no alpha.
    bool alpha_dropped = false;
};

struct TransferOutcome {
    std::optional<TransferFault> fault;
    RouteWarnings warnings;  // the route's, as it found them
    // A Compile whose every byte the IGB file already held: nothing was written.
    bool unchanged = false;
    // Windows: the replaced image's old copy, which could not be deleted; empty otherwise.
    std::string kept_backup;
};
