#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "igb/igb_listing.h"

// The Texmonger.cfg lines that move an IGB file's images, worked out from what the file
// says about them, and a note for every image that no line moves.

struct FoundLine {
    std::string keyword;                 // dxt1, dxt3, dxt5, ps2, bgr, bgra
    std::vector<std::uint64_t> fields;   // as the line lists them, before its final dot
    std::vector<std::uint64_t> offsets;  // the IGB offsets among them: what tells lines apart
    std::string source_name;             // the image's own name in the IGB file
    std::size_t image = 0;               // the image's number in the file, from 1
};

struct FoundImages {
    std::vector<FoundLine> lines;
    std::vector<std::string> notes;  // one line each, the IGB name first
};

// Every picture of a file that was read, in the file's order.
[[nodiscard]] FoundImages lines_of_pictures(const std::string& igb, const IgbListing& listing);
