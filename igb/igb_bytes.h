#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_stream.h"

// The bytes of an IGB file as the reader takes them: a section at a time, each checked
// against the file's length before it is read, and words in the file's byte order.

// Thrown inside the reader when the file contradicts itself; read_igb_* turn it into the
// listing's damage.
struct IgbDamage {
    std::string what;
    std::uint64_t at = 0;
};

// Where the bytes come from: an open file, or bytes in memory.
struct IgbSource {
    FileStream* file = nullptr;
    std::string_view memory;
    std::uint64_t size = 0;
    bool big_endian = false;
};

// A part of the file: read into memory (never zeroed first, as it is read whole at once),
// or a view of the source's own bytes.
struct IgbSection {
    std::unique_ptr<char[]> owned;
    std::string_view bytes;
    std::uint64_t start = 0;  // its first byte's place in the file
    const char* name = "";
};

// Reads `count` bytes at `at` as the section `name`; damage when they run past the file.
[[nodiscard]] IgbSection read_section(const IgbSource& source, std::uint64_t at,
                                      std::uint64_t count, const char* name);

// Reads the section `name` of `bytes` bytes at `at`, whose start holds `rows` rows of
// `row_bytes` each; damage when they do not fit ("the <row> count is too large for <name>").
[[nodiscard]] IgbSection read_table(const IgbSource& source, std::uint64_t at, std::uint64_t bytes,
                                    std::uint64_t rows, std::uint64_t row_bytes, const char* row,
                                    const char* name);

// The 8-, 16- and 32-bit values at `offset` of a section; damage past its end.
[[nodiscard]] std::uint32_t igb_word(const IgbSource& source, const IgbSection& section,
                                     std::uint64_t offset);
[[nodiscard]] std::uint32_t igb_half(const IgbSource& source, const IgbSection& section,
                                     std::uint64_t offset);
// A value of up to 4 bytes (the first 4 of a longer one; 0 for none).
[[nodiscard]] std::uint32_t igb_value(const IgbSource& source, const IgbSection& section,
                                      std::uint64_t offset, std::uint32_t size);

// Damage at byte `at` of the file.
[[noreturn]] void igb_damaged(std::string what, std::uint64_t at);
