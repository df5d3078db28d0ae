#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "igb/igb_listing.h"
#include "igb/igb_tables.h"

// The directory of an IGB file: its entries, the references that name them, the object
// records and where each memory block lies.

// One field's value in a record: where its bytes lie in the record's section. A string of
// a version below 8 is its bytes; of version 8, an index into the name pool.
struct IgbValue {
    std::uint16_t slot = 0;
    std::uint16_t type = 0;
    std::uint64_t at = 0;
    std::uint32_t size = 0;
};

struct IgbRecord {
    std::uint32_t meta_object = 0;
    std::uint64_t at = 0;  // in its section
    std::vector<IgbValue> values;
};

enum class IgbEntryKind : std::uint8_t { Other, Object, Memory, ExternalInfo };

// One entry, kept small: a file holds one for every object and memory block.
struct IgbEntry {
    IgbEntryKind kind = IgbEntryKind::Other;
    std::uint32_t object_type = 0;  // Object: the meta-object of its records
    std::uint32_t block_size = 0;   // Memory
};

inline constexpr std::uint64_t kNoObject = ~std::uint64_t{0};

struct IgbDirectory {
    std::vector<IgbEntry> entries;
    std::map<std::uint32_t, std::string> external_images;  // entry -> the other file's image
    std::vector<std::uint32_t> references;                 // reference number -> entry
    std::vector<std::uint64_t> objects;  // reference number -> its record in `object_buffer`
    std::vector<std::uint64_t> blocks;   // reference number -> where its memory block starts
    IgbSection object_buffer;
};

// Reads the entry buffer, the index block, the object buffer, and lays out the memory
// buffer, checking every total; throws IgbDamage.
void read_igb_directory(const IgbTables& tables, IgbDirectory& directory);

// Reads one record of a section, checking its end against its declared size.
[[nodiscard]] IgbRecord read_record(const IgbTables& tables, const IgbSection& section,
                                    std::uint64_t at);
// The same into a record whose room is used again, for the buffers' many records.
void read_record(const IgbTables& tables, const IgbSection& section, std::uint64_t at,
                 IgbRecord& record);
// The memory block that a memory reference names.
[[nodiscard]] IgbBlock block_at(const IgbDirectory& directory, std::int64_t reference);

// The record's field at `slot`, which must be there and of the class `type`; damage
// otherwise.
[[nodiscard]] const IgbValue& record_field(const IgbTables& tables, const IgbSection& section,
                                           const IgbRecord& record, std::uint16_t slot,
                                           IgbFieldClass type);
[[nodiscard]] std::uint32_t record_number(const IgbTables& tables, const IgbSection& section,
                                          const IgbRecord& record, std::uint16_t slot);
[[nodiscard]] std::string record_string(const IgbTables& tables, const IgbSection& section,
                                        const IgbRecord& record, std::uint16_t slot);
// An object or memory reference: -1 for none, else checked against the references.
[[nodiscard]] std::int64_t record_reference(const IgbTables& tables, const IgbSection& section,
                                            const IgbRecord& record, std::uint16_t slot,
                                            const IgbDirectory& directory, bool memory);
