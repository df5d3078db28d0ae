/*
 * Finds the images among the file's objects and gathers each one's size, format, texel block,
 * palette and mipmap levels. list_pictures goes over the references twice: first over the
 * textures, to learn which images are levels of another, then over external entries and images, to
 * list what remains. The first pass must be complete before the second starts, as a level can have
 * a lower reference number than the texture that leads to it. Blocks are given by place and size;
 * texels are not read here.
 */
#include "igb/igb_images.h"

#include <map>
#include <set>

namespace {

// One flag per meta-object in each list, indexed by its number, so that is_kind_of runs once per
// type and not once per object.
struct Kinds {
    std::vector<bool> image, palette, texture, mipmaps;
};

Kinds kinds_of(const IgbTables& tables) {
    Kinds kinds;
    for (std::uint32_t k = 0; k < tables.meta_objects.size(); ++k) {
        kinds.image.push_back(is_kind_of(tables, k, "igImage"));
        kinds.palette.push_back(is_kind_of(tables, k, "igClut"));
        kinds.texture.push_back(is_kind_of(tables, k, "igTextureAttr"));
        kinds.mipmaps.push_back(is_kind_of(tables, k, "igImageMipMapList"));
    }
    return kinds;
}

// Refers to the tables and the directory, which must outlive it; the kinds are its own.
struct Reader {
    const IgbTables& tables;
    const IgbDirectory& directory;
    const Kinds kinds;
};

const IgbSection& objects(const Reader& reader) { return reader.directory.object_buffer; }

// True when reference k is an object of one of the kinds, read from its record's first word
// (checked against its entry already).
bool is_object_of(const Reader& reader, std::size_t k, const std::vector<bool>& kinds) {
    const std::uint64_t at = reader.directory.objects[k];
    return at != kNoObject &&
           kinds[igb_word(reader.tables.source, reader.directory.object_buffer, at)];
}

// The record of an object reference made at byte `from`, which must be an object of the
// kind `wanted`.
IgbRecord object_record(const Reader& reader, std::int64_t reference,
                        const std::vector<bool>& wanted, const char* what, std::uint64_t from) {
    // The reference must be 0 or more and within the object list, which record_reference and
    // list_levels see to before it gets here.
    const std::uint64_t at = reader.directory.objects[static_cast<std::size_t>(reference)];
    if (at == kNoObject) {
        igb_damaged(std::string("a reference to ") + what + " leads to an entry of another file",
                    from);
    }
    IgbRecord record = read_record(reader.tables, objects(reader), at);
    if (!wanted[record.meta_object]) {
        igb_damaged(std::string("a reference to ") + what + " leads to " +
                        reader.tables.meta_objects[record.meta_object].name,
                    objects(reader).start + at);
    }
    return record;
}

IgbBlock block_of(const Reader& reader, const IgbRecord& record, std::uint16_t slot) {
    const std::int64_t reference =
        record_reference(reader.tables, objects(reader), record, slot, reader.directory, true);
    // A missing block is no damage here: a default IgbBlock comes back, and a caller that needs
    // the bytes tests it, as list_levels does.
    return reference < 0 ? IgbBlock{} : block_at(reader.directory, reference);
}

IgbImageFacts image_facts(const Reader& reader, const IgbRecord& image) {
    const IgbTables& tables = reader.tables;
    const IgbSection& section = objects(reader);
    IgbImageFacts facts;
    facts.width = record_number(tables, section, image, shifted(tables, 2));
    facts.height = record_number(tables, section, image, shifted(tables, 3));
    facts.pixel_format = record_number(tables, section, image, shifted(tables, 11));
    facts.texels = block_of(reader, image, shifted(tables, 13));
    facts.source_name = record_string(tables, section, image, shifted(tables, 22));
    const std::int64_t palette =
        record_reference(tables, section, image, shifted(tables, 17), reader.directory, false);
    // A reference of -1 means that the image has no palette, and the palette facts then keep their
    // defaults.
    if (palette >= 0) {
        const IgbRecord clut = object_record(reader, palette, reader.kinds.palette, "a palette",
                                             section.start + image.at);
        facts.has_palette = true;
        facts.palette_entries = record_number(tables, section, clut, shifted(tables, 3));
        facts.palette_entry_bytes = record_number(tables, section, clut, shifted(tables, 4));
        facts.palette = block_of(reader, clut, shifted(tables, 5));
    }
    return facts;
}

// The level images of a mipmap list that a texture at byte `from` names, in its order.
std::vector<std::int64_t> list_levels(const Reader& reader, std::int64_t list_reference,
                                      std::uint64_t from) {
    const IgbTables& tables = reader.tables;
    const IgbRecord list =
        object_record(reader, list_reference, reader.kinds.mipmaps, "a mipmap list", from);
    const std::uint32_t count = record_number(tables, objects(reader), list, shifted(tables, 2));
    const IgbBlock block = block_of(reader, list, shifted(tables, 4));
    std::vector<std::int64_t> levels;
    // Comes before the test of the block, so an empty list needs no memory block.
    if (count == 0) return levels;
    // Each level is a 4-byte reference, so a block of 16 bytes holds at most 4. Dividing the size
    // avoids an overflow of count * 4.
    if (!block.present || count > block.size / 4) {
        igb_damaged(
            "a mipmap list of " + std::to_string(count) + " levels whose memory block holds fewer",
            objects(reader).start + list.at);
    }
    // Reads the words that the count covers; the block may be longer.
    const IgbSection words = read_section(tables.source, block.offset, std::uint64_t{count} * 4,
                                          "a mipmap list's memory block");
    for (std::uint32_t k = 0; k < count; ++k) {
        const auto reference =
            static_cast<std::int32_t>(igb_word(tables.source, words, std::uint64_t{k} * 4));
        // Refuses -1, numbers past the list and references without a record, so object_record can
        // index with the result. Whether a level is an image is checked later, when list_pictures
        // reads it as one.
        if (reference < 0 ||
            static_cast<std::size_t>(reference) >= reader.directory.objects.size() ||
            reader.directory.objects[static_cast<std::size_t>(reference)] == kNoObject) {
            igb_damaged("a mipmap list names " + std::to_string(reference) + ", which is no object",
                        block.offset + std::uint64_t{k} * 4);
        }
        levels.push_back(reference);
    }
    return levels;
}

}  // namespace

std::vector<IgbPicture> list_pictures(const IgbTables& tables, const IgbDirectory& directory) {
    const Reader reader{tables, directory, kinds_of(tables)};
    const std::size_t count = directory.references.size();
    std::map<std::int64_t, std::vector<std::int64_t>> levels_of;  // base image -> its levels
    std::set<std::int64_t> levels;
    IgbRecord record;
    for (std::size_t k = 0; k < count; ++k) {
        if (!is_object_of(reader, k, reader.kinds.texture)) continue;
        read_record(tables, directory.object_buffer, directory.objects[k], record);
        const std::int64_t base =
            record_reference(tables, objects(reader), record, 12, directory, false);
        const std::int64_t list =
            record_reference(tables, objects(reader), record, 16, directory, false);
        // Such a texture contributes no levels. Its base image, if it has one in this file, is
        // still found by the second pass.
        if (base < 0 || list < 0 ||
            directory.objects[static_cast<std::size_t>(base)] == kNoObject) {
            continue;
        }
        std::vector<std::int64_t> chain =
            list_levels(reader, list, directory.object_buffer.start + record.at);
        // The first texture with a filled list decides the levels of its base image. A later list
        // for the same base is dropped whole, and its images are not marked as levels on its
        // account.
        if (chain.empty() || levels_of.count(base) != 0) continue;
        // Must come before the move below, which takes the contents of chain away.
        levels.insert(chain.begin(), chain.end());
        levels_of[base] = std::move(chain);
    }
    std::vector<IgbPicture> pictures;
    std::set<std::uint32_t> external_entries;  // each listed once, however many refer to it
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t entry = directory.references[k];
        const auto external = directory.external_images.find(entry);
        // An external entry has no object record, so it is handled before the test for images and
        // yields just the name.
        if (external != directory.external_images.end()) {
            if (!external_entries.insert(entry).second) continue;
            IgbPicture picture;
            picture.external = true;
            picture.external_name = external->second;
            pictures.push_back(std::move(picture));
            continue;
        }
        const auto reference = static_cast<std::int64_t>(k);
        // An image that serves as a level appears under its base and not as a picture of its own.
        if (!is_object_of(reader, k, reader.kinds.image) || levels.count(reference) != 0) continue;
        read_record(tables, directory.object_buffer, directory.objects[k], record);
        IgbPicture picture;
        picture.base = image_facts(reader, record);
        // For an image without a chain the lookup adds an empty one, and the loop does nothing.
        // Levels keep the order of the mipmap list.
        for (const std::int64_t level : levels_of[reference]) {
            picture.levels.push_back(
                image_facts(reader, object_record(reader, level, reader.kinds.image, "an image",
                                                  directory.object_buffer.start)));
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}
