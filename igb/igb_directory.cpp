#include "igb/igb_directory.h"

#include <algorithm>

namespace {

constexpr const char* kStringType = "igStringMetaField";
constexpr const char* kObjectRefType = "igObjectRefMetaField";
constexpr const char* kMemoryRefType = "igMemoryRefMetaField";

std::uint64_t padded(std::uint64_t size) { return (size + 3) / 4 * 4; }

std::string record_what(const IgbTables& tables, const IgbRecord& record) {
    return "a record of " + tables.meta_objects[record.meta_object].name;
}

IgbEntry entry_of(const IgbTables& tables, const IgbSection& section, const IgbRecord& record) {
    IgbEntry entry;
    if (is_kind_of(tables, record.meta_object, "igObjectDirEntry")) {
        entry.kind = IgbEntryKind::Object;
        entry.object_type = record_number(tables, section, record, shifted(tables, 11));
        if (entry.object_type >= tables.meta_objects.size()) {
            igb_damaged("an object entry names a type that is not in the table",
                        section.start + record.at);
        }
    } else if (is_kind_of(tables, record.meta_object, "igMemoryDirEntry")) {
        entry.kind = IgbEntryKind::Memory;
        entry.block_size = record_number(tables, section, record, shifted(tables, 7));
    } else if (is_kind_of(tables, record.meta_object, "igExternalInfoEntry")) {
        entry.kind = IgbEntryKind::ExternalInfo;
        entry.external_name = record_string(tables, section, record, shifted(tables, 7));
        entry.external_info = record_string(tables, section, record, shifted(tables, 9));
    }
    return entry;
}

void read_entries(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    const IgbHeader& header = tables.header;
    const IgbSection buffer =
        read_section(tables.source, at, header.entry_bytes, "the entry buffer");
    if (header.entry_count > buffer.bytes.size() / 8) {
        igb_damaged("the entry count is too large for the entry buffer", at);
    }
    directory.entries.reserve(header.entry_count);
    std::uint64_t next = 0;
    for (std::uint32_t k = 0; k < header.entry_count; ++k) {
        const IgbRecord record = read_record(tables, buffer, next);
        directory.entries.push_back(entry_of(tables, buffer, record));
        next += igb_word(tables.source, buffer, next + 4);
    }
    if (next != buffer.bytes.size()) {
        igb_damaged("the entry buffer declares " + std::to_string(buffer.bytes.size()) +
                        " bytes, but its entries take " + std::to_string(next),
                    at);
    }
}

// Reference i is entry i, or with shared entries the entry that the index block names.
std::uint64_t read_references(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    const std::size_t entries = directory.entries.size();
    if ((tables.header.flags & kSharedEntriesFlag) == 0) {
        directory.references.resize(entries);
        for (std::size_t k = 0; k < entries; ++k)
            directory.references[k] = static_cast<std::uint32_t>(k);
        return at;
    }
    const IgbSection front = read_section(tables.source, at, 8, "the index block");
    const std::uint32_t size = igb_word(tables.source, front, 0);
    const std::uint32_t count = igb_word(tables.source, front, 4);
    if (size != 8 + std::uint64_t{count} * 2) {
        igb_damaged("the index block declares " + std::to_string(size) + " bytes for " +
                        std::to_string(count) + " indexes",
                    at);
    }
    const IgbSection block = read_section(tables.source, at, size, "the index block");
    directory.references.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t entry = igb_half(tables.source, block, 8 + std::uint64_t{k} * 2);
        if (entry >= entries) {
            igb_damaged("the index block names entry " + std::to_string(entry) + " of " +
                            std::to_string(entries),
                        at + 8 + std::uint64_t{k} * 2);
        }
        directory.references[k] = entry;
    }
    return at + size;
}

// Checks that the references count the header's objects and memory blocks.
void check_counts(const IgbTables& tables, const IgbDirectory& directory, std::uint64_t at) {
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

void read_objects(const IgbTables& tables, IgbDirectory& directory, std::uint64_t at) {
    directory.object_buffer =
        read_section(tables.source, at, tables.header.object_bytes, "the object buffer");
    const IgbSection& buffer = directory.object_buffer;
    directory.objects.assign(directory.references.size(), kNoObject);
    std::uint64_t next = 0;
    for (std::size_t k = 0; k < directory.references.size(); ++k) {
        const IgbEntry& entry = directory.entries[directory.references[k]];
        if (entry.kind != IgbEntryKind::Object) continue;
        const std::uint32_t type = igb_word(tables.source, buffer, next);
        if (type != entry.object_type) {
            igb_damaged("an object of type " +
                            (type < tables.meta_objects.size() ? tables.meta_objects[type].name
                                                               : std::to_string(type)) +
                            " where its entry says " + tables.meta_objects[entry.object_type].name,
                        at + next);
        }
        (void)read_record(tables, buffer, next);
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
    const bool pad = with_padding == declared;
    std::uint64_t end = at + declared;
    if (tables.header.version < 5 && (tables.header.flags & kInfoFlag) != 0) end += 4;
    if (end > tables.source.size) {
        igb_damaged("the memory buffer of " + std::to_string(declared) +
                        " bytes runs past the end of the file",
                    at);
    }
    directory.blocks.assign(directory.references.size(), IgbBlock{});
    std::uint64_t next = at;
    for (std::size_t k = 0; k < directory.references.size(); ++k) {
        const IgbEntry& entry = directory.entries[directory.references[k]];
        if (entry.kind != IgbEntryKind::Memory) continue;
        directory.blocks[k] = {true, next, entry.block_size};
        next += pad ? padded(entry.block_size) : entry.block_size;
    }
}

}  // namespace

IgbRecord read_record(const IgbTables& tables, const IgbSection& section, std::uint64_t at) {
    IgbRecord record;
    record.at = at;
    record.meta_object = igb_word(tables.source, section, at);
    const std::uint32_t size = igb_word(tables.source, section, at + 4);
    const std::uint64_t start = section.start + at;
    if (record.meta_object >= tables.meta_objects.size()) {
        igb_damaged("a record in " + std::string(section.name) +
                        " names an object type that is not in the table",
                    start);
    }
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
        if (tables.header.version < 8 && tables.field_types[field.type] == kStringType) {
            if (next + 4 > end) break;  // reported below as a short record
            value.size = igb_word(tables.source, section, next);
            value.at = next + 4;
            taken = padded(4 + std::uint64_t{value.size});
        }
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
    return record;
}

const IgbValue& record_field(const IgbTables& tables, const IgbSection& section,
                             const IgbRecord& record, std::uint16_t slot, const char* type) {
    const auto found = std::find_if(record.values.begin(), record.values.end(),
                                    [slot](const IgbValue& value) { return value.slot == slot; });
    if (found == record.values.end()) {
        igb_damaged(record_what(tables, record) + " has no field at slot " + std::to_string(slot),
                    section.start + record.at);
    }
    const std::string& actual = tables.field_types[found->type];
    const bool fits = *type != '\0' ? actual == type
                                    : actual != kStringType && actual != kObjectRefType &&
                                          actual != kMemoryRefType;
    if (!fits) {
        igb_damaged(record_what(tables, record) + " has " + actual + " at slot " +
                        std::to_string(slot) + " where " + (*type != '\0' ? type : "a number") +
                        " belongs",
                    section.start + found->at);
    }
    return *found;
}

std::uint32_t record_number(const IgbTables& tables, const IgbSection& section,
                            const IgbRecord& record, std::uint16_t slot) {
    const IgbValue& value = record_field(tables, section, record, slot, "");
    return igb_value(tables.source, section, value.at, value.size);
}

std::string record_string(const IgbTables& tables, const IgbSection& section,
                          const IgbRecord& record, std::uint16_t slot) {
    const IgbValue& value = record_field(tables, section, record, slot, kStringType);
    std::string text;
    if (tables.header.version < 8) {
        text = section.bytes.substr(static_cast<std::size_t>(value.at), value.size);
    } else {
        const std::uint32_t index = igb_value(tables.source, section, value.at, value.size);
        if (index == 0xFFFFFFFFu) return text;
        if (index >= tables.pool.size()) {
            igb_damaged(record_what(tables, record) + " names string " + std::to_string(index) +
                            " of a name pool of " + std::to_string(tables.pool.size()),
                        section.start + value.at);
        }
        text = tables.pool[index];
    }
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

std::int64_t record_reference(const IgbTables& tables, const IgbSection& section,
                              const IgbRecord& record, std::uint16_t slot,
                              const IgbDirectory& directory, bool memory) {
    const IgbValue& value =
        record_field(tables, section, record, slot, memory ? kMemoryRefType : kObjectRefType);
    const auto reference =
        static_cast<std::int32_t>(igb_value(tables.source, section, value.at, value.size));
    if (reference == -1) return -1;
    const bool named =
        reference >= 0 && static_cast<std::size_t>(reference) < directory.references.size();
    const IgbEntryKind wanted = memory ? IgbEntryKind::Memory : IgbEntryKind::Object;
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
    if (tables.header.version >= 5 && (tables.header.flags & kInfoFlag) != 0) {
        at += read_section(tables.source, at, 4, "the info list's reference").bytes.size();
    }
    read_objects(tables, directory, at);
    lay_out_memory(tables, directory, at + tables.header.object_bytes);
}
