#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "igb/igb_bytes.h"

// The tables at the front of an IGB file: its header, its name pool, its field types and
// its object types, as read and checked against the sizes the header declares.

inline constexpr std::uint32_t kIgbCookie = 0xFADA;
inline constexpr std::uint32_t kInfoFlag = 0x80000000;
inline constexpr std::uint32_t kExternalDirectoriesFlag = 0x40000000;
inline constexpr std::uint32_t kSharedEntriesFlag = 0x20000000;
inline constexpr std::uint32_t kMemoryPoolNamesFlag = 0x10000000;

// What the reader takes a field type for.
enum class IgbFieldClass : std::uint8_t { Number, String, ObjectRef, MemoryRef };

// The field types that the reader tells apart by their names; every other holds a number.
struct IgbNamedFieldClass {
    const char* type;
    IgbFieldClass kind;
};
inline constexpr IgbNamedFieldClass kNamedFieldClasses[] = {
    {"igStringMetaField", IgbFieldClass::String},
    {"igObjectRefMetaField", IgbFieldClass::ObjectRef},
    {"igMemoryRefMetaField", IgbFieldClass::MemoryRef},
};

struct IgbHeader {
    std::uint32_t entry_bytes = 0, entry_count = 0;
    std::uint32_t meta_object_bytes = 0, meta_object_count = 0;
    std::uint32_t object_bytes = 0, object_count = 0;
    std::uint32_t memory_bytes = 0, memory_count = 0;
    std::uint32_t meta_field_bytes = 0, meta_field_count = 0;
    std::uint32_t version = 0;
    std::uint32_t flags = 0;
};

// One field of an object type: its type (a meta-field index), its slot and its size.
struct IgbField {
    std::uint16_t type = 0;
    std::uint16_t slot = 0;
    std::uint16_t size = 0;
};

struct IgbMetaObject {
    std::string name;
    std::int32_t parent = -1;
    std::vector<IgbField> fields;
    // The size of every record of this type; 0 when strings in its records make it vary.
    std::uint64_t fixed_size = 0;
};

struct IgbTables {
    IgbSource source;
    IgbHeader header;
    IgbSection pool_block;                     // version 8: the strings that records name,
    std::vector<std::string_view> pool;        // each as far as its first NUL
    std::vector<std::string> field_types;      // igIntMetaField, igStringMetaField, ...
    std::vector<IgbFieldClass> field_classes;  // by field type
    std::vector<IgbMetaObject> meta_objects;
    std::uint64_t meta_object_table = 0;  // where the object type table starts
    std::uint64_t next = 0;               // the byte after the tables read so far
};

// The versions whose layout is known: 4 to 8.
[[nodiscard]] bool igb_version_known(std::uint32_t version);

// Reads the header and the byte order. False when the file is no IGB file.
[[nodiscard]] bool read_igb_header(IgbTables& tables);
// Reads the tables after the header, up to the entry buffer, checking each against its
// declared size; throws IgbDamage.
void read_igb_tables(IgbTables& tables);

// The versions below 6 keep one slot more in igObject, so most classes' slots grow by one.
[[nodiscard]] std::uint16_t shifted(const IgbTables& tables, std::uint16_t slot);

// True when the meta-object is `name` or has it as an ancestor. A parent chain longer
// than the table is a loop: damage.
[[nodiscard]] bool is_kind_of(const IgbTables& tables, std::uint32_t meta_object,
                              const std::string& name);
