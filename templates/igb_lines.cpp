/*
 * Works out Texmonger.cfg lines from the facts of an IGB listing, without opening the file itself.
 * A picture passes a fixed series of gates (external file, pixel format, byte order, palette,
 * texel block), and the first that fails ends it with one note. A picture that passes becomes a
 * line, and where its format has mipmap levels the chain is walked, each level judged against the
 * one before. The checks return their reason as text, an empty string meaning no objection, and
 * the callers put the image's name in front.
 */
#include "templates/igb_lines.h"

#include <optional>

#include "table/field_parse.h"
#include "table/texture_table.h"

namespace {

// Compared with the last byte of a block, not with the byte after it.
constexpr std::uint64_t kLargestOffset = 0xFFFFFFFFu;

// What a pixel format is, for a note; empty for the formats that a line moves.
std::string kind_of(std::uint32_t format) {
    // The index is the pixel format's number, so the order matters: format 10 is "RGB 565".
    // Entries 5 and 7 hold the later ones in place, though line_of moves those two formats and so
    // does not ask for their names.
    static const char* const kLinear[] = {
        "L8",        "A8",        "LA44",      "LA88",    "RGB 332",   "RGB 888",  "RGBA 2222",
        "RGBA 8888", "RGBA 5551", "RGBA 4444", "RGB 565", "RGBA 3328", "RGBA 5553"};
    if (format < std::size(kLinear)) return kLinear[format];
    // 44 lies inside the range 42 to 46 but has its own name below.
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

// Maps a pixel format's number to the kind of line that moves it; nullopt means no line does. 13
// and 14 give the same kind, so code that must tell them apart has to compare the numbers.
std::optional<TextureFormat> line_kind(std::uint32_t format) {
    switch (format) {
        case 13:
        case 14:
            return TextureFormat::Dxt1;
        case 15:
            return TextureFormat::Dxt3;
        case 16:
            return TextureFormat::Dxt5;
        case 5:
            return TextureFormat::Bgr;
        case 7:
            return TextureFormat::Bgra;
        case 0x10000:
            return TextureFormat::Ps2;
        default:
            return std::nullopt;
    }
}

std::string size_text(const IgbImageFacts& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height);
}

// Why a level's texel block is no block that a line moves whole; empty when it is. A DXT
// level takes whole 4 x 4 blocks, as Texmonger moves it: a 2 x 2 or 1 x 1 level is one.
std::string texel_fault(const IgbImageFacts& image, TextureFormat kind) {
    const std::uint64_t needs = level_bytes(kind, image.width, image.height);
    if (!image.texels.present) return "has no texel block";
    if (image.width == 0 || image.height == 0) return "has no texels";
    // The size must match exactly, so a block that is too long is refused like one that is too
    // short: a 2 x 2 dxt5 level needs 16 bytes, and 4 do not pass.
    if (image.texels.size != needs) {
        return "has a texel block of " + std::to_string(image.texels.size) + " bytes where " +
               size_text(image) + " " + std::string(format_keyword(kind)) + " needs " +
               std::to_string(needs);
    }
    // The block's last byte must be reachable too: 16 bytes at 4294967280 end at 4294967295 and
    // pass, one byte further on they do not. The checks above have already refused an image
    // without texels.
    if (image.texels.offset + image.texels.size - 1 > kLargestOffset) {
        return "lies past byte 4294967295, which no Texmonger.cfg line reaches";
    }
    return {};
}

// Tests run from the coarsest fact to the finest: a palette at all, its shape, its block, its
// place. The two texts that begin with "is 8-bit" are recognised by that beginning in line_of, so
// rewording them changes its notes.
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

// A side of the next level of a chain: halved, remainder dropped, but at least 1.
std::uint32_t halved(std::uint32_t side) { return side > 1 ? side / 2 : 1; }

// Why a level cannot follow the levels before it on a dxt line; empty when it can.
std::string level_fault(const IgbImageFacts& level, const IgbImageFacts& before,
                        TextureFormat kind) {
    // Compares the raw numbers, not the kinds: a level of format 13 after one of format 14 ends
    // the chain although both are dxt1.
    if (level.pixel_format != before.pixel_format) return "is of another pixel format";
    // The 1 x 1 test is needed because halved(1) is 1: without it a second 1 x 1 level would count
    // as properly halved and get the note about equal widths instead.
    if ((before.width == 1 && before.height == 1) || level.width != halved(before.width) ||
        level.height != halved(before.height)) {
        return "is not the level before halved";
    }
    // A line tells its levels apart by their widths alone, so a tall texture's levels
    // after the first of width 1 cannot be listed.
    if (level.width == before.width) {
        return "has the width of the level before, so no Texmonger.cfg line can list it";
    }
    return texel_fault(level, kind);
}

// The dxt line's further levels, in the list's order, up to the first that cannot follow.
void add_levels(const IgbPicture& picture, TextureFormat kind, const std::string& image,
                FoundLine& line, std::vector<std::string>& notes) {
    const IgbImageFacts* before = &picture.base;
    for (std::size_t level = 0; level < picture.levels.size(); ++level) {
        const IgbImageFacts& next = picture.levels[level];
        std::string why = level_fault(next, *before, kind);
        if (!why.empty()) {
            // The base is level 0, so levels[0] is named mipmap level 1.
            std::string note = image + ": mipmap level " + std::to_string(level + 1);
            note += " (" + size_text(next) + ") " + why + "; the line lists the levels before it";
            notes.push_back(std::move(note));
            return;
        }
        // Each accepted level adds three fields but one offset, and both lists must grow together:
        // 8 x 8 at 1000 followed by 4 x 4 at 900 gives fields 8 8 1000 4 4 900 and offsets 1000
        // 900.
        line.fields.insert(line.fields.end(), {next.width, next.height, next.texels.offset});
        line.offsets.push_back(next.texels.offset);
        before = &next;
    }
}

// The line of one texture, or why it gets none.
std::optional<FoundLine> line_of(const IgbPicture& picture, std::size_t k, bool big_endian,
                                 const std::string& image, std::vector<std::string>& notes) {
    const IgbImageFacts& base = picture.base;
    const std::optional<TextureFormat> kind = line_kind(base.pixel_format);
    if (!kind) {
        notes.push_back(image + " is " + kind_of(base.pixel_format) +
                        "; no Texmonger.cfg line moves it");
        return std::nullopt;
    }
    // Comes after the format test, so an image of a format that no line moves gets the note on its
    // format even in a big-endian file.
    if (big_endian) {
        notes.push_back(image + " is in a big-endian file; its texel byte order is not known here");
        return std::nullopt;
    }
    const bool ps2 = traits_of(*kind).fields == FieldList::Ps2;
    // The palette is judged before the texels; an image with faults in both gets the palette's
    // note alone.
    std::string fault = ps2 ? palette_fault(base) : std::string();
    if (fault.empty()) fault = texel_fault(base, *kind);
    if (!fault.empty()) {
        if (fault.rfind("is 8-bit", 0) == 0) fault += "; no Texmonger.cfg line moves it";
        notes.push_back(image + " " + fault);
        return std::nullopt;
    }
    FoundLine line{
        std::string(format_keyword(*kind)), {base.width, base.height}, {}, base.source_name, k};
    // A ps2 line lists width, height, palette offset, texel offset, so the palette has to be added
    // before the texels.
    if (ps2) {
        line.fields.push_back(base.palette.offset);
        line.offsets.push_back(base.palette.offset);
    }
    line.fields.push_back(base.texels.offset);
    line.offsets.push_back(base.texels.offset);
    // A level that cannot follow costs only itself and the levels after it; the line is still
    // returned with those before.
    if (traits_of(*kind).has_levels) add_levels(picture, *kind, image, line, notes);
    return line;
}

}  // namespace

FoundImages lines_of_pictures(const std::string& igb, const IgbListing& listing) {
    FoundImages found;
    for (std::size_t k = 0; k < listing.pictures.size(); ++k) {
        const IgbPicture& picture = listing.pictures[k];
        // Numbers count every picture, also those that get no line, so they remain positions in
        // the file.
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
