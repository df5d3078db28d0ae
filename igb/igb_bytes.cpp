/*
 * Cuts checked byte ranges out of the source and decodes integers from them, throwing IgbDamage
 * when a range or a value does not fit. Ranges are tested against the file's length, values
 * against their section. Offsets given to the value readers count from the section's start, while
 * the places reported in damage count from the file's start.
 */
#include "igb/igb_bytes.h"

#include <utility>

void igb_damaged(std::string what, std::uint64_t at) { throw IgbDamage{std::move(what), at}; }

IgbSection read_section(const IgbSource& source, std::uint64_t at, std::uint64_t count,
                        const char* name) {
    // The first test keeps the subtraction from wrapping, and comparing with what is left avoids
    // the sum at + count, which could overflow.
    if (at > source.size || count > source.size - at) {
        igb_damaged(std::string(name) + " of " + std::to_string(count) +
                        " bytes runs past the end of the file",
                    at);
    }
    IgbSection section;
    section.start = at;
    section.name = name;
    if (source.file == nullptr) {
        // A view into the source's memory, which must outlive the section.
        section.bytes =
            source.memory.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
        return section;
    }
    const auto size = static_cast<std::size_t>(count);
    section.owned.reset(new char[size == 0 ? 1 : size]);
    if (stream_read(*source.file, at, section.owned.get(), size) != size) {
        igb_damaged(std::string(name) + " could not be read", at);
    }
    section.bytes = std::string_view(section.owned.get(), size);
    return section;
}

IgbSection read_table(const IgbSource& source, std::uint64_t at, std::uint64_t bytes,
                      std::uint64_t rows, std::uint64_t row_bytes, const char* row,
                      const char* name) {
    IgbSection table = read_section(source, at, bytes, name);
    // Dividing avoids an overflow of rows * row_bytes, and row_bytes must not be 0. In 20 bytes
    // there is room for 2 rows of 8, so a count of 3 is damage.
    if (rows > table.bytes.size() / row_bytes) {
        igb_damaged(std::string("the ") + row + " count is too large for " + name, at);
    }
    return table;
}

namespace {

std::uint32_t bytes_at(const IgbSource& source, const IgbSection& section, std::uint64_t offset,
                       std::uint32_t count) {
    if (offset > section.bytes.size() || count > section.bytes.size() - offset) {
        igb_damaged(std::string(section.name) + " ends inside a value", section.start + offset);
    }
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Takes the most significant byte first: the bytes 01 02 of a little-endian file are read
        // as 02, then 01, and give 0x0201.
        const std::uint32_t k = source.big_endian ? i : count - 1 - i;
        value = value << 8 |
                static_cast<unsigned char>(section.bytes[static_cast<std::size_t>(offset + k)]);
    }
    return value;
}

}  // namespace

std::uint32_t igb_word(const IgbSource& source, const IgbSection& section, std::uint64_t offset) {
    return bytes_at(source, section, offset, 4);
}

std::uint32_t igb_half(const IgbSource& source, const IgbSection& section, std::uint64_t offset) {
    return bytes_at(source, section, offset, 2);
}

std::uint32_t igb_value(const IgbSource& source, const IgbSection& section, std::uint64_t offset,
                        std::uint32_t size) {
    return bytes_at(source, section, offset, size < 4 ? size : 4);
}
