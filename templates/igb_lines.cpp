#include "templates/igb_lines.h"

#include <optional>

namespace {

constexpr std::uint64_t kLargestOffset = 0xFFFFFFFFu;

// What a pixel format is, for a note; empty for the formats that a line moves.
std::string kind_of(std::uint32_t format) {
    static const char* const kLinear[] = {
        "L8",        "A8",        "LA44",      "LA88",    "RGB 332",   "RGB 888",  "RGBA 2222",
        "RGBA 8888", "RGBA 5551", "RGBA 4444", "RGB 565", "RGBA 3328", "RGBA 5553"};
    if (format < std::size(kLinear)) return kLinear[format];
    if ((format >= 21 && format <= 28) || format == 34 || format == 35 ||
        (format >= 42 && format <= 46 && format != 44)) {
        return "tiled for a console";
    }
    if (format == 44) return "DXN";
    if (format == 0x10001) return "4-bit indexed";
    if (format == 0x10002) return "XA88";
    return "of pixel format " + std::to_string(format) +
           ", which texmonger-templates does not know";
}

struct Kind {
    const char* keyword;
    std::uint64_t numerator;  // bytes per texel, times the denominator
    std::uint64_t denominator;
};

std::optional<Kind> line_kind(std::uint32_t format) {
    switch (format) {
        case 13:
        case 14:
            return Kind{"dxt1", 1, 2};
        case 15:
            return Kind{"dxt3", 1, 1};
        case 16:
            return Kind{"dxt5", 1, 1};
        case 5:
            return Kind{"bgr", 3, 1};
        case 7:
            return Kind{"bgra", 4, 1};
        case 0x10000:
            return Kind{"ps2", 1, 1};
        default:
            return std::nullopt;
    }
}

std::string size_text(const IgbImageFacts& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

// Why a level's texel block is no block that a line moves whole; empty when it is.
std::string texel_fault(const IgbImageFacts& image, const Kind& kind) {
    const std::uint64_t needs =
        std::uint64_t{image.width} * image.height * kind.numerator / kind.denominator;
    if (!image.texels.present) return "has no texel block";
    if (image.width == 0 || image.height == 0) return "has no texels";
    if (image.texels.size != needs) {
        return "has a texel block of " + std::to_string(image.texels.size) + " bytes where " +
               size_text(image) + " " + kind.keyword + " needs " + std::to_string(needs);
    }
    if (image.texels.offset + image.texels.size - 1 > kLargestOffset) {
        return "lies past byte 4294967295, which no Texmonger.cfg line reaches";
    }
    return {};
}

std::string palette_fault(const IgbImageFacts& image) {
    if (!image.has_palette) return "is 8-bit indexed without a palette";
    if (image.palette_entries != 256 || image.palette_entry_bytes != 4) {
        return "is 8-bit indexed with a palette of " + std::to_string(image.palette_entries) +
               " entries of " + std::to_string(image.palette_entry_bytes) + " bytes";
    }
    if (!image.palette.present || image.palette.size != 1024) {
        return "has a palette block of " + std::to_string(image.palette.size) +
               " bytes where 256 entries of 4 bytes need 1024";
    }
    if (image.palette.offset + 1023 > kLargestOffset) {
        return "has its palette past byte 4294967295, which no Texmonger.cfg line reaches";
    }
    return {};
}

// Why level `k` cannot follow the levels before it on a dxt line; empty when it can.
std::string level_fault(const IgbImageFacts& level, const IgbImageFacts& before, const Kind& kind) {
    if (level.pixel_format != before.pixel_format) return "is of another pixel format";
    if (std::uint64_t{level.width} * 2 != before.width ||
        std::uint64_t{level.height} * 2 != before.height) {
        return "is not the level before halved";
    }
    if (level.width < 4 || level.height < 4) {
        return "is smaller than one 4 x 4 block, so Texmonger would move only part of it";
    }
    return texel_fault(level, kind);
}

// The dxt line's further levels, in the list's order, up to the first that cannot follow.
void add_levels(const IgbPicture& picture, const Kind& kind, const std::string& image,
                FoundLine& line, std::vector<std::string>& notes) {
    const IgbImageFacts* before = &picture.base;
    for (std::size_t level = 0; level < picture.levels.size(); ++level) {
        const IgbImageFacts& next = picture.levels[level];
        std::string why = level_fault(next, *before, kind);
        if (!why.empty()) {
            std::string note = image + ": mipmap level " + std::to_string(level + 1);
            note += " (" + size_text(next) + ") " + why + "; the line lists the levels before it";
            notes.push_back(std::move(note));
            return;
        }
        line.fields.insert(line.fields.end(), {next.width, next.height, next.texels.offset});
        line.offsets.push_back(next.texels.offset);
        before = &next;
    }
}

// The line of one texture, or why it gets none.
std::optional<FoundLine> line_of(const IgbPicture& picture, std::size_t k, bool big_endian,
                                 const std::string& image, std::vector<std::string>& notes) {
    const IgbImageFacts& base = picture.base;
    const std::optional<Kind> kind = line_kind(base.pixel_format);
    if (!kind) {
        notes.push_back(image + " is " + kind_of(base.pixel_format) +
                        "; no Texmonger.cfg line moves it");
        return std::nullopt;
    }
    if (big_endian) {
        notes.push_back(image + " is in a big-endian file; its texel byte order is not known here");
        return std::nullopt;
    }
    const bool ps2 = base.pixel_format == 0x10000;
    std::string fault = ps2 ? palette_fault(base) : std::string();
    if (fault.empty()) fault = texel_fault(base, *kind);
    if (!fault.empty()) {
        if (fault.rfind("is 8-bit", 0) == 0) fault += "; no Texmonger.cfg line moves it";
        notes.push_back(image + " " + fault);
        return std::nullopt;
    }
    FoundLine line{kind->keyword, {base.width, base.height}, {}, base.source_name, k};
    if (ps2) {
        line.fields.push_back(base.palette.offset);
        line.offsets.push_back(base.palette.offset);
    }
    line.fields.push_back(base.texels.offset);
    line.offsets.push_back(base.texels.offset);
    if (line.keyword.rfind("dxt", 0) == 0) add_levels(picture, *kind, image, line, notes);
    return line;
}

}  // namespace

FoundImages lines_of_pictures(const std::string& igb, const IgbListing& listing) {
    FoundImages found;
    for (std::size_t k = 0; k < listing.pictures.size(); ++k) {
        const IgbPicture& picture = listing.pictures[k];
        const std::string image = igb + ": image " + std::to_string(k + 1);
        if (picture.external) {
            const std::string prefix = "__IMAGE_";
            const std::string& name = picture.external_name;
            found.notes.push_back(image + " lies in another file (" +
                                  (name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name) +
                                  ")");
            continue;
        }
        std::optional<FoundLine> line =
            line_of(picture, k + 1, listing.big_endian,
                    image + " (" + size_text(picture.base) + ")", found.notes);
        if (line) found.lines.push_back(std::move(*line));
    }
    return found;
}
