/*
 * Reads the front of an IGB file into IgbTables, with tables.next as the shared position that each
 * reader starts from and moves past its own block. The header comes first, since it settles the
 * byte order, the version and the sizes that the later tables are checked against. Field types are
 * read before object types, whose fields refer to them by index. Contents that do not fill a table
 * exactly are damage, so a wrong length is caught at its own table.
 */
#include "igb/igb_tables.h"

#include <algorithm>

namespace {

// Twelve words of 4 bytes.
constexpr std::uint64_t kHeaderBytes = 48;

// Returns a view into the section, not a copy, so it is valid only as long as the section's bytes
// are.
std::string_view view_at(const IgbSection& section, std::uint64_t offset, std::uint32_t length) {
    // The length is compared with what is left after the offset, so no sum can overflow. In a
    // section of 12 bytes, offset 10 leaves 2, and a length of 5 is damage.
    if (offset > section.bytes.size() || length > section.bytes.size() - offset) {
        igb_damaged(std::string("a name in ") + section.name + " runs past its end",
                    section.start + offset);
    }
    std::string_view text = section.bytes.substr(static_cast<std::size_t>(offset), length);
    return text.substr(0, text.find('\0'));  // cut at the first NUL
}

std::string text_at(const IgbSection& section, std::uint64_t offset, std::uint32_t length) {
    return std::string(view_at(section, offset, length));
}

// A block whose first word is its size, counting itself: read whole, and checked.
IgbSection sized_block(IgbTables& tables, const char* name) {
    const IgbSection size_word = read_section(tables.source, tables.next, 4, name);
    const std::uint32_t size = igb_word(tables.source, size_word, 0);
    // A size below 4 would not even cover the size word, and a size of 0 would leave tables.next
    // where it was.
    if (size < 4) {
        igb_damaged(std::string(name) + " declares " + std::to_string(size) +
                        " bytes, fewer than its own size word",
                    tables.next);
    }
    IgbSection block = read_section(tables.source, tables.next, size, name);
    tables.next += size;
    return block;
}

// Fails unless a section's contents took exactly the bytes it declares.
void check_end(const IgbSection& section, std::uint64_t used) {
    if (used != section.bytes.size()) {
        igb_damaged(std::string(section.name) + " declares " +
                        std::to_string(section.bytes.size()) + " bytes, but its contents take " +
                        std::to_string(used),
                    section.start);
    }
}

void read_name_pool(IgbTables& tables) {
    tables.pool_block = sized_block(tables, "the name pool");
    const IgbSection& pool = tables.pool_block;
    const std::uint32_t count = igb_word(tables.source, pool, 4);
    std::uint64_t at = 8;
    // Each string takes at least its 4-byte length word, so a pool of 100 bytes holds 25 at most.
    // Checking this first keeps a false count from reserving memory far beyond the file.
    if (count > pool.bytes.size() / 4)
        igb_damaged("the name pool's count is too large", pool.start);
    tables.pool.reserve(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t length = igb_word(tables.source, pool, at);
        tables.pool.push_back(view_at(pool, at + 4, length));
        // Moves by the declared length, even where the view was cut at a NUL. The widening keeps a
        // length near 4 GiB from wrapping the sum.
        at += 4 + std::uint64_t{length};
    }
    check_end(pool, at);
}

void read_meta_fields(IgbTables& tables) {
    const IgbHeader& header = tables.header;
    const IgbSection fields =
        read_table(tables.source, tables.next, header.meta_field_bytes, header.meta_field_count, 12,
                   "field type", "the field type table");
    tables.next += header.meta_field_bytes;
    // The names lie one after another behind all the 12-byte rows: with 10 field types they start
    // at byte 120. A row's first word is the length of its name.
    std::uint64_t at = std::uint64_t{header.meta_field_count} * 12;
    tables.field_types.reserve(header.meta_field_count);
    for (std::uint32_t k = 0; k < header.meta_field_count; ++k) {
        const std::uint32_t length = igb_word(tables.source, fields, std::uint64_t{k} * 12);
        tables.field_types.push_back(text_at(fields, at, length));
        const std::string& type = tables.field_types.back();
        IgbFieldClass kind = IgbFieldClass::Number;
        for (const IgbNamedFieldClass& named : kNamedFieldClasses) {
            if (type == named.type) kind = named.kind;
        }
        // Pushed once for each name, so field_types and field_classes share one index.
        tables.field_classes.push_back(kind);
        at += length;
    }
    check_end(fields, at);
}

// A record starts with 8 bytes, and each field is rounded up to whole words: fields of 1 and 6
// bytes give 8 + 4 + 8 = 20. Below version 8 a string field makes the size vary, which 0 stands
// for. It needs field_classes filled and the field types' indexes checked.
std::uint64_t fixed_size(const IgbTables& tables, const IgbMetaObject& meta) {
    std::uint64_t size = 8;
    for (const IgbField& field : meta.fields) {
        if (tables.header.version < 8 &&
            tables.field_classes[field.type] == IgbFieldClass::String) {
            return 0;
        }
        size += (std::uint64_t{field.size} + 3) / 4 * 4;
    }
    return size;
}

void read_meta_objects(IgbTables& tables) {
    const IgbHeader& header = tables.header;
    const IgbSection objects =
        read_table(tables.source, tables.next, header.meta_object_bytes, header.meta_object_count,
                   24, "object type", "the object type table");
    // Kept before the position moves on, because is_kind_of reports a parent loop at this place.
    tables.meta_object_table = tables.next;
    tables.next += header.meta_object_bytes;
    // Behind the 24-byte rows comes, for each type in turn, its name and then its fields of 6
    // bytes, so `at` runs on through both.
    std::uint64_t at = std::uint64_t{header.meta_object_count} * 24;
    tables.meta_objects.resize(header.meta_object_count);
    for (std::uint32_t k = 0; k < header.meta_object_count; ++k) {
        const std::uint64_t row = std::uint64_t{k} * 24;
        const std::uint32_t length = igb_word(tables.source, objects, row);
        const std::uint32_t field_count = igb_word(tables.source, objects, row + 12);
        const std::uint32_t parent = igb_word(tables.source, objects, row + 16);
        IgbMetaObject& meta = tables.meta_objects[k];
        meta.name = text_at(objects, at, length);
        at += length;
        // Bounds the count before the resize below allocates for it: 60 bytes left in the table
        // allow 10 fields.
        if (field_count >
            (objects.bytes.size() - std::min<std::uint64_t>(at, objects.bytes.size())) / 6) {
            igb_damaged("object type " + meta.name + " declares more fields than its table holds",
                        objects.start + row);
        }
        meta.parent = static_cast<std::int32_t>(parent);
        // 0xFFFFFFFF becomes -1, meaning no parent. A parent may stand later in the table, so
        // loops are possible here and are left to is_kind_of.
        if (meta.parent < -1 ||
            meta.parent >= static_cast<std::int64_t>(header.meta_object_count)) {
            igb_damaged("object type " + meta.name + " names a parent that is not in the table",
                        objects.start + row + 16);
        }
        meta.fields.resize(field_count);
        for (IgbField& field : meta.fields) {
            field.type = static_cast<std::uint16_t>(igb_half(tables.source, objects, at));
            field.slot = static_cast<std::uint16_t>(igb_half(tables.source, objects, at + 2));
            field.size = static_cast<std::uint16_t>(igb_half(tables.source, objects, at + 4));
            if (field.type >= tables.field_types.size()) {
                igb_damaged("a field of " + meta.name + " has a type that is not in the table",
                            objects.start + at);
            }
            at += 6;
        }
        meta.fixed_size = fixed_size(tables, meta);
    }
    check_end(objects, at);
}

}  // namespace

bool igb_version_known(std::uint32_t version) { return version >= 4 && version <= 8; }

bool read_igb_header(IgbTables& tables) {
    IgbSource& source = tables.source;
    // The cookie is the word at 0x28 and ends at 0x2C, so a shorter file cannot be recognised. One
    // that has the cookie but not all 48 bytes is damage instead.
    if (source.size < 0x2C) return false;
    const IgbSection front =
        read_section(source, 0, std::min(source.size, kHeaderBytes), "the header");
    // The cookie is first read as little-endian. Stored big-endian, 0x0000FADA comes out as
    // 0xDAFA0000, which gives the byte order away; the flag then governs the words read below and
    // in the later tables.
    source.big_endian = false;
    const std::uint32_t cookie = igb_word(source, front, 0x28);
    if (cookie != kIgbCookie && cookie != 0xDAFA0000u) return false;
    source.big_endian = cookie != kIgbCookie;
    if (source.size < kHeaderBytes) igb_damaged("the header ends early", source.size);
    std::uint32_t words[12];
    for (std::uint64_t k = 0; k < 12; ++k) words[k] = igb_word(source, front, 4 * k);
    IgbHeader& header = tables.header;
    // Word 10 is the cookie and is left out. Word 11 holds two values: 0x80000008 is version 8
    // with the flag 0x80000000.
    header = {words[0], words[1], words[2], words[3], words[4],           words[5],
              words[6], words[7], words[8], words[9], words[11] & 0xFFFF, words[11] & ~0xFFFFu};
    tables.next = kHeaderBytes;
    return true;
}

void read_igb_tables(IgbTables& tables) {
    const std::uint32_t flags = tables.header.flags;
    if (tables.header.version >= 8) read_name_pool(tables);
    read_meta_fields(tables);
    (void)sized_block(tables, "the alignment block");
    read_meta_objects(tables);
    if ((flags & kExternalDirectoriesFlag) != 0) {
        (void)sized_block(tables, "the external directory block");
    }
    if ((flags & kMemoryPoolNamesFlag) != 0) (void)sized_block(tables, "the memory pool block");
}

// Slot 2 becomes 3 in versions 4 and 5, and stays 2 from version 6 on.
std::uint16_t shifted(const IgbTables& tables, std::uint16_t slot) {
    return static_cast<std::uint16_t>(tables.header.version < 6 ? slot + 1 : slot);
}

// Walks from the type itself up through its parents, so a type is a kind of its own name. The walk
// ends at -1, and an index outside the table gives false.
bool is_kind_of(const IgbTables& tables, std::uint32_t meta_object, const std::string& name) {
    std::int64_t at = meta_object;
    for (std::size_t depth = 0;
         at >= 0 && at < static_cast<std::int64_t>(tables.meta_objects.size()); ++depth) {
        // A chain without a loop visits each type once at most, so it ends before this limit. A
        // loop is reported only when the name is not met on the way round.
        if (depth > tables.meta_objects.size()) {
            igb_damaged("the parents of object type " + tables.meta_objects[meta_object].name +
                            " run in a loop",
                        tables.meta_object_table);
        }
        const IgbMetaObject& meta = tables.meta_objects[static_cast<std::size_t>(at)];
        if (meta.name == name) return true;
        at = meta.parent;
    }
    return false;
}
