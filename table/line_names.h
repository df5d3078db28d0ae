#pragma once

#include <string>
#include <string_view>

#include "table/table_fault.h"

// The names in a Texmonger.cfg line besides the IGB name: the image a line may name after
// its final dot, how a run's image name meets it, and the names that come near an IGB name
// that has no line.

// A line may name its image after its field list's final dot: "game.igb dxt1 256 256
// 4096 . skin.dds". take_image_name takes " skin.dds" off such a field list, so the rest
// parses as any other, and returns the name; empty when the list names none.
[[nodiscard]] std::string_view take_image_name(std::string_view& fields);
// Whether a field list ends ". NAME " (spaces after the image name, which a name cannot hold).
[[nodiscard]] bool space_after_image_name(std::string_view fields);
// The image name of the text after a line's name, if it names one.
[[nodiscard]] std::string_view image_name_of(std::string_view rest);

// Whether a run's image name is the image a line names: their last components are equal,
// as the file system compares names (case ignored on Windows). A folder before the run's
// name, or "./", does not count.
[[nodiscard]] bool image_names_match(std::string_view run_image, std::string_view line_image);

// Whether the text is UTF-8, as names typed on a command line are: an editor that saved
// the file in a code page of its own writes other bytes for the same name.
[[nodiscard]] bool is_utf8(std::string_view text);

// What the lines that are not the IGB file's say about the likely mistake.
struct NearMisses {
    std::string_view igb;
    std::string_view image;
    NotFoundHints hints;

    // The line's name, and the line itself, the `number`th of the file.
    void note(std::string_view name, std::string_view line, std::size_t number);
};
