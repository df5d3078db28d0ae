#pragma once

#include <cstdint>
#include <string_view>

#include "table/table_fault.h"

// Splits a triples field list (dxt1, dxt3, dxt5, ragb) into widths, heights and offsets.
// Each field must end with one space; the list ends at a lone "." or at the end of the line.
// At most 99 fields are taken; a 100th field, or text that no pass can take, is a
// FieldList fault. A ragb list with a second width is a OneOffset fault. After those, a
// field that is not a decimal number up to 4294967295 is a NotANumber fault.
[[nodiscard]] ParsedEntry parse_triples(TextureFormat format, std::string_view fields);

// Reads the first four space-ended fields of a ps2 list: width, height, palette offset and
// texture offset. Fields that do not end with a space are left unread; whatever follows the
// fourth field is ignored. The only fault is a field that is not a decimal number, handed
// back in `bad_number` when given.
[[nodiscard]] TextureEntry parse_ps2_fields(std::string_view fields,
                                            std::optional<TableFault>* bad_number = nullptr);

// Refuses an entry that a transfer cannot follow: missing fields, dxt levels whose widths
// do not halve down from level 0, or a level of more than 4294967295 bytes.
[[nodiscard]] std::optional<TableFault> check_entry_shape(const TextureEntry& entry);

// The bytes of a width x height level as the IGB file holds it: ps2 one a texel, bgr three,
// ragb and bgra four,
// and dxt1 8 and dxt3 and dxt5 16 for each 4 x 4 block, a side that ends inside a block
// taking the whole block. 0 when a side is 0; counted in 64 bits, and UINT64_MAX where even
// those are too few.
[[nodiscard]] std::uint64_t level_bytes(TextureFormat format, std::uint32_t width,
                                        std::uint32_t height);
