/*
 * Turns the file's raw buffers into entries, references, object positions and block positions,
 * with the type tables as the guide to each record's fields. read_igb_directory runs the steps in
 * file order, and each builds on the ones before: entries give the kinds, references pick entries,
 * and the object and memory passes walk the references, whose order is the order in which objects
 * and blocks lie in their buffers. The lists of objects and blocks run parallel to the references.
 * Records are split into values by read_record and looked up by slot through record_field. A
 * contradiction is thrown as IgbDamage.
 */
#include "igb/igb_directory.h"

#include <algorithm>

namespace {

// Gives the wording for record_field's message; a class that the table does not list is called a
// number.
const char* class_name(IgbFieldClass kind) {
    for (const IgbNamedFieldClass& named : kNamedFieldClasses) {
        if (named.kind == kind) return named.type;
    }
    return "a number";
}

// Rounds up to a multiple of 4: 5 gives 8, while 8 and 0 stay as they are. The sum is made in 64
// bits, so a 32-bit size near its maximum does not wrap to 0.
std::uint64_t padded(std::uint64_t size) { return (size + 3) / 4 * 4; }

// Indexes the table without a test, so the record's meta-object number must have been checked
// first, as read_record does.
std::string record_what(const IgbTables& tables, const IgbRecord& record) {
    return "a record of " + tables.meta_objects[record.meta_object].name;
}

// Each meta-object's kind of entry, worked out once for the whole buffer.
std::vector<IgbEntryKind> entry_kinds(const IgbTables& tables) {
    std::vector<IgbEntryKind> kinds(tables.meta_objects.size(), IgbEntryKind::Other);
    for (std::uint32_t k = 0; k < kinds.size(); ++k) {
        kinds[k] = is_kind_of(tables, k, "igObjectDirEntry")      ? IgbEntryKind::Object
                   : is_kind_of(tables, k, "igMemoryDirEntry")    ? IgbEntryKind::Memory
                   : is_kind_of(tables, k, "igExternalInfoEntry") ? IgbEntryKind::ExternalInfo
                                                                  : IgbEntryKind::Other;
    }
    return kinds;
}

// Reads the one field that matters for the entry's kind and leaves the rest at their defaults. It
// must run before the entry is appended to the directory, because the length of the list at that
// moment serves as the entry's own number.
IgbEntry entry_of(const IgbTables& tables, const IgbSection& section, const IgbRecord& record,
                  IgbEntryKind kind, IgbDirectory& directory) {
    IgbEntry entry;
    entry.kind = kind;
    if (kind == IgbEntryKind::Object) {
        entry.object_type = record_number(tables, section, record, shifted(tables, 11));
        // Checked here so that read_objects can use object_type as an index when it words its
        // message.
        if (entry.object_type >= tables.meta_objects.size()) {
            igb_damaged("an object entry names a type that is not in the table",
                        section.start + record.at);
        }
    } else if (kind == IgbEntryKind::Memory) {
        entry.block_size = record_number(tables, section, record, shifted(tables, 7));
    } else if (kind == IgbEntryKind::ExternalInfo &&
               record_string(tables, section, record, shifted(tables, 9)) == "image info") {
        // The list does not hold this entry yet, so its size is the number the entry is about to
        // get. An external entry with another string than "image info" keeps its kind but gets no
        // name here.
        directory.external_images[static_cast<std::uint32_t>(directory.entries.size())] =
            record_string(tables, section, record, shifted(tables, 7));
    }
    return entry;
}

// Walks the buffer from record to record, as each one's second word gives the distance to the
// next.
void read_entries(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    const IgbHeader& header = tables.header;
    // A record takes at least 8 bytes, for its type and its size. The check therefore also bounds
    // the reserve below: a buffer of 80 bytes admits at most 10 entries, whatever count the header
    // gives.
    const IgbSection buffer = read_table(tables.source, at, header.entry_bytes, header.entry_count,
                                         8, "entry", "the entry buffer");
    directory.entries.reserve(header.entry_count);
    const std::vector<IgbEntryKind> kinds = entry_kinds(tables);
    IgbRecord record;
    std::uint64_t next = 0;
    for (std::uint32_t k = 0; k < header.entry_count; ++k) {
        read_record(tables, buffer, next, record);
        directory.entries.push_back(
            entry_of(tables, buffer, record, kinds[record.meta_object], directory));
        // read_record has refused a size below 8 or past the buffer's end, so this step moves
        // forward and stays inside the buffer.
        next += igb_word(tables.source, buffer, next + 4);
    }
    // Bytes left over after the last entry count as damage, not as padding.
    if (next != buffer.bytes.size()) {
        igb_damaged("the entry buffer declares " + std::to_string(buffer.bytes.size()) +
                        " bytes, but its entries take " + std::to_string(next),
                    at);
    }
}

// Reference i is entry i, or with shared entries the entry that the index block names.
std::uint64_t read_references(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    const std::size_t entries = directory.entries.size();
    // Without the flag there is no index block, so the position is returned unchanged and the
    // references simply count up.
    if ((tables.header.flags & kSharedEntriesFlag) == 0) {
        directory.references.resize(entries);
        for (std::size_t k = 0; k < entries; ++k)
            directory.references[k] = static_cast<std::uint32_t>(k);
        return at;
    }
    // The block's size stands in its own first 8 bytes, so these are read alone first and then
    // again with the whole block.
    const IgbSection front = read_section(tables.source, at, 8, "the index block");
    const std::uint32_t size = igb_word(tables.source, front, 0);
    const std::uint32_t count = igb_word(tables.source, front, 4);
    // The size includes the 8 bytes in front: 3 indexes of 2 bytes need 14. The product is made in
    // 64 bits, so a huge count cannot wrap round to a matching size.
    if (size != 8 + std::uint64_t{count} * 2) {
        igb_damaged("the index block declares " + std::to_string(size) + " bytes for " +
                        std::to_string(count) + " indexes",
                    at);
    }
    const IgbSection block = read_section(tables.source, at, size, "the index block");
    directory.references.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t entry = igb_half(tables.source, block, 8 + std::uint64_t{k} * 2);
        // Later loops index the entries with these numbers without a test. Two references may name
        // the same entry; that is no damage.
        if (entry >= entries) {
            igb_damaged("the index block names entry " + std::to_string(entry) + " of " +
                            std::to_string(entries),
                        at + 8 + std::uint64_t{k} * 2);
        }
        directory.references[k] = entry;
    }
    // No padding is added after the indexes, so 3 of them move the position on by 14 bytes.
    return at + size;
}

// Checks that the references count the header's objects and memory blocks.
void check_counts(const IgbTables& tables, const IgbDirectory& directory, std::uint64_t at) {
    // Counts references, not entries: an entry shared by three object references adds 3 to the
    // objects.
    std::uint64_t objects = 0;
    std::uint64_t blocks = 0;
    for (const std::uint32_t entry : directory.references) {
        objects += directory.entries[entry].kind == IgbEntryKind::Object ? 1 : 0;
        blocks += directory.entries[entry].kind == IgbEntryKind::Memory ? 1 : 0;
    }
    if (objects != tables.header.object_count || blocks != tables.header.memory_count) {
        igb_damaged("the directory names " + std::to_string(objects) + " objects and " +
                        std::to_string(blocks) + " memory blocks where the header counts " +
                        std::to_string(tables.header.object_count) + " and " +
                        std::to_string(tables.header.memory_count),
                    at);
    }
}

// Checks a record's size: at once for a type of fixed size, else field by field.
void check_record(const IgbTables& tables, const IgbSection& section, std::uint64_t at,
                  IgbRecord& scratch) {
    const std::uint32_t meta = igb_word(tables.source, section, at);
    const std::uint32_t size = igb_word(tables.source, section, at + 4);
    // A size that equals the type's fixed size needs no walk over the fields. The subtraction
    // cannot wrap, because reading the word at at + 4 has shown that at + 8 lies within the
    // section.
    if (meta < tables.meta_objects.size() && size == tables.meta_objects[meta].fixed_size &&
        size <= section.bytes.size() - at) {
        return;
    }
    read_record(tables, section, at, scratch);  // finds the fault and says what it is
}

void read_objects(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    // Kept in the directory, since the positions in its object list are offsets into this section
    // and the records are read from it again later.
    directory.object_buffer =
        read_section(tables.source, at, tables.header.object_bytes, "the object buffer");
    const IgbSection& buffer = directory.object_buffer;
    directory.objects.assign(directory.references.size(), kNoObject);
    IgbRecord record;
    std::uint64_t next = 0;
    for (std::size_t k = 0; k < directory.references.size(); ++k) {
        const IgbEntry& entry = directory.entries[directory.references[k]];
        // Other kinds take no room in the object buffer, so next stays where it is and the
        // reference keeps kNoObject.
        if (entry.kind != IgbEntryKind::Object) continue;
        const std::uint32_t type = igb_word(tables.source, buffer, next);
        // Once this holds, the record's first word is a valid index into the meta-objects, which
        // later readers of the record rely on.
        if (type != entry.object_type) {
            igb_damaged("an object of type " +
                            (type < tables.meta_objects.size() ? tables.meta_objects[type].name
                                                               : std::to_string(type)) +
                            " where its entry says " + tables.meta_objects[entry.object_type].name,
                        at + next);
        }
        check_record(tables, buffer, next, record);
        // References that share an entry still get a record each, since the entry gives just the
        // type and next moves on for every reference.
        directory.objects[k] = next;
        next += igb_word(tables.source, buffer, next + 4);
    }
    if (next != buffer.bytes.size()) {
        igb_damaged("the object buffer declares " + std::to_string(buffer.bytes.size()) +
                        " bytes, but its objects take " + std::to_string(next),
                    at);
    }
}

// Each block follows the one before at its size rounded up to 4 bytes; a file whose blocks
// add up to the memory buffer's size only unpadded is laid out unpadded.
void lay_out_memory(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    // Both totals are kept because the file does not say which layout it uses. Blocks of 5 and 8
    // bytes take 16 padded and 13 unpadded: a declared 16 means padded, 13 means unpadded, and
    // anything else is damage.
    std::uint64_t with_padding = 0;
    std::uint64_t without_padding = 0;
    for (const std::uint32_t entry : directory.references) {
        if (directory.entries[entry].kind != IgbEntryKind::Memory) continue;
        with_padding += padded(directory.entries[entry].block_size);
        without_padding += directory.entries[entry].block_size;
    }
    const std::uint32_t declared = tables.header.memory_bytes;
    if (with_padding != declared && without_padding != declared) {
        igb_damaged("the memory blocks take " + std::to_string(with_padding) +
                        " bytes where the header declares " + std::to_string(declared),
                    at);
    }
    // When both totals match, each size is a multiple of 4 already and the two layouts are the
    // same.
    const bool pad = with_padding == declared;
    std::uint64_t end = at + declared;
    // With the info flag, versions below 5 must have 4 more bytes after the memory buffer. From
    // version 5 on, read_igb_directory takes 4 bytes ahead of the object buffer instead.
    if (tables.header.version < 5 && (tables.header.flags & kInfoFlag) != 0) end += 4;
    if (end > tables.source.size) {
        igb_damaged("the memory buffer of " + std::to_string(declared) +
                        " bytes runs past the end of the file",
                    at);
    }
    // A reference that names no memory block keeps 0, which is not a usable position, so the kind
    // has to be known before this list is consulted.
    directory.blocks.assign(directory.references.size(), 0);
    std::uint64_t next = at;
    for (std::size_t k = 0; k < directory.references.size(); ++k) {
        const IgbEntry& entry = directory.entries[directory.references[k]];
        if (entry.kind != IgbEntryKind::Memory) continue;
        directory.blocks[k] = next;
        next += pad ? padded(entry.block_size) : entry.block_size;
    }
}

}  // namespace

IgbRecord read_record(const IgbTables& tables, const IgbSection& section, std::uint64_t at) {
    IgbRecord record;
    read_record(tables, section, at, record);
    return record;
}

// Walks the type's fields in order, starting behind the type and size words, and notes where each
// value lies without decoding it. Value positions are offsets in the section, while damage is
// reported at the record's place in the file.
void read_record(const IgbTables& tables, const IgbSection& section, std::uint64_t at,
                 IgbRecord& record) {
    record.values.clear();
    record.at = at;
    record.meta_object = igb_word(tables.source, section, at);
    const std::uint32_t size = igb_word(tables.source, section, at + 4);
    const std::uint64_t start = section.start + at;
    if (record.meta_object >= tables.meta_objects.size()) {
        igb_damaged("a record in " + std::string(section.name) +
                        " names an object type that is not in the table",
                    start);
    }
    // A size below 8 would not even cover the two words just read. Those reads also prove that at
    // lies inside the section, so the subtraction cannot wrap.
    if (size < 8 || size > section.bytes.size() - at) {
        igb_damaged(record_what(tables, record) + " declares " + std::to_string(size) +
                        " bytes, which " + section.name + " does not hold",
                    start);
    }
    const IgbMetaObject& meta = tables.meta_objects[record.meta_object];
    const std::uint64_t end = at + size;
    std::uint64_t next = at + 8;
    record.values.reserve(meta.fields.size());
    for (const IgbField& field : meta.fields) {
        IgbValue value{field.slot, field.type, next, field.size};
        std::uint64_t taken = padded(field.size);
        if (tables.header.version < 8 &&
            tables.field_classes[field.type] == IgbFieldClass::String) {
            if (next + 4 > end) break;  // reported below as a short record
            // The string's own length replaces the size from the type table. A length of 5 puts
            // the characters 4 bytes further on and takes padded(4 + 5) = 12 bytes of the record.
            value.size = igb_word(tables.source, section, next);
            value.at = next + 4;
            taken = padded(4 + std::uint64_t{value.size});
        }
        // Compares with what is left of this record, not of the section, so a string with a huge
        // length cannot reach into the next record.
        if (taken > end - std::min(end, next)) {
            igb_damaged(record_what(tables, record) + " declares " + std::to_string(size) +
                            " bytes, fewer than its fields take",
                        start);
        }
        record.values.push_back(value);
        next += taken;
    }
    if (next != end) {
        igb_damaged(record_what(tables, record) + " declares " + std::to_string(size) +
                        " bytes, but its fields take " + std::to_string(next - at),
                    start);
    }
}

// Returns the first value with that slot. The reference points into record.values, so it is good
// until the record is destroyed or read into again.
const IgbValue& record_field(const IgbTables& tables, const IgbSection& section,
                             const IgbRecord& record, std::uint16_t slot, IgbFieldClass type) {
    const auto found = std::find_if(record.values.begin(), record.values.end(),
                                    [slot](const IgbValue& value) { return value.slot == slot; });
    if (found == record.values.end()) {
        igb_damaged(record_what(tables, record) + " has no field at slot " + std::to_string(slot),
                    section.start + record.at);
    }
    // The class is tested here so that the typed readers below can interpret the bytes without
    // checking what they are.
    if (tables.field_classes[found->type] != type) {
        igb_damaged(record_what(tables, record) + " has " + tables.field_types[found->type] +
                        " at slot " + std::to_string(slot) + " where " + class_name(type) +
                        " belongs",
                    section.start + found->at);
    }
    return *found;
}

std::uint32_t record_number(const IgbTables& tables, const IgbSection& section,
                            const IgbRecord& record, std::uint16_t slot) {
    const IgbValue& value = record_field(tables, section, record, slot, IgbFieldClass::Number);
    return igb_value(tables.source, section, value.at, value.size);
}

std::string record_string(const IgbTables& tables, const IgbSection& section,
                          const IgbRecord& record, std::uint16_t slot) {
    const IgbValue& value = record_field(tables, section, record, slot, IgbFieldClass::String);
    std::string text;
    if (tables.header.version < 8) {
        // read_record has already stepped over the length word, so the value covers the characters
        // alone.
        text = std::string(section.bytes.substr(static_cast<std::size_t>(value.at), value.size));
    } else {
        const std::uint32_t index = igb_value(tables.source, section, value.at, value.size);
        // All ones stands for no string and gives an empty text. This has to come before the range
        // check, which would refuse it.
        if (index == 0xFFFFFFFFu) return text;
        if (index >= tables.pool.size()) {
            igb_damaged(record_what(tables, record) + " names string " + std::to_string(index) +
                            " of a name pool of " + std::to_string(tables.pool.size()),
                        section.start + value.at);
        }
        text = std::string(tables.pool[index]);
    }
    // Cuts the text at its first zero byte. Without one, find returns the largest size_t and min
    // keeps the whole length.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::int64_t record_reference(const IgbTables& tables, const IgbSection& section,
                              const IgbRecord& record, std::uint16_t slot,
                              const IgbDirectory& directory, bool memory) {
    const IgbValue& value =
        record_field(tables, section, record, slot,
                     memory ? IgbFieldClass::MemoryRef : IgbFieldClass::ObjectRef);
    // The signed cast turns 0xFFFFFFFF into -1, the mark for no reference.
    const auto reference =
        static_cast<std::int32_t>(igb_value(tables.source, section, value.at, value.size));
    if (reference == -1) return -1;
    const bool named =
        reference >= 0 && static_cast<std::size_t>(reference) < directory.references.size();
    const IgbEntryKind wanted = memory ? IgbEntryKind::Memory : IgbEntryKind::Object;
    // The range test comes first, so the lookups behind it see valid numbers. An object reference
    // may also lead to an ExternalInfo entry, which has no record, so callers must expect
    // kNoObject in the object list. Memory references have no such exception.
    if (!named ||
        (directory.entries[directory.references[static_cast<std::size_t>(reference)]].kind !=
             wanted &&
         (memory ||
          directory.entries[directory.references[static_cast<std::size_t>(reference)]].kind !=
              IgbEntryKind::ExternalInfo))) {
        igb_damaged(record_what(tables, record) + " refers to " + std::to_string(reference) +
                        ", which is no " + (memory ? "memory block" : "object"),
                    section.start + value.at);
    }
    return reference;
}

void read_igb_directory(const IgbTables& tables, IgbDirectory& directory) {
    std::uint64_t at = tables.next;
    read_entries(tables, directory, at);
    at += tables.header.entry_bytes;
    at = read_references(tables, directory, at);
    check_counts(tables, directory, at);
    // The 4 bytes are stepped over and their value is not used; reading them checks that the file
    // holds them.
    if (tables.header.version >= 5 && (tables.header.flags & kInfoFlag) != 0) {
        at += read_section(tables.source, at, 4, "the info list's reference").bytes.size();
    }
    read_objects(tables, directory, at);
    // at still marks the start of the object buffer here, hence the added length.
    lay_out_memory(tables, directory, at + tables.header.object_bytes);
}

// Makes no check of its own: the reference must be one that record_reference accepted as a memory
// reference, and not -1, which would become a huge index.
IgbBlock block_at(const IgbDirectory& directory, std::int64_t reference) {
    const auto k = static_cast<std::size_t>(reference);
    return {true, directory.blocks[k], directory.entries[directory.references[k]].block_size};
}
