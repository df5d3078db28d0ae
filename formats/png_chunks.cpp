/*
 * Walks a PNG from a byte source, checks each chunk and keeps what decoding needs. walk_png_chunks
 * matches the signature, then calls read_chunk until IEND, damage or a failed read ends the loop;
 * a Walker carries the position and the running CRC between those steps. The header has to come
 * first, since the rules for the palette, the transparency and the length of the data rest on it.
 * The pass geometry gives the inflated size, which in turn caps the compressed data.
 */
#include "formats/png_chunks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kFrameBytes = 12;  // length, type and CRC
constexpr std::uint32_t kLongestChunk = 0x7FFFFFFF;

std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Works on the raw register: callers invert it before the first byte and after the last, so a run
// may be split over several calls.
std::uint32_t crc_update(std::uint32_t crc, const unsigned char* bytes, std::size_t count) {
    static const std::array<std::uint32_t, 256> table = crc_table();
    for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

std::uint32_t big_endian(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

bool is_type(const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Tests the raw interlace byte, since the header keeps only whether it was 1, and a 2 would pass
// as not interlaced. Unknown colours land in the last depth case and are refused by colour_known.
bool valid_header(const PngHeader& h, const unsigned char* bytes) {
    const unsigned d = h.depth;
    const bool depth_fits = h.colour == 0   ? (d == 1 || d == 2 || d == 4 || d == 8 || d == 16)
                            : h.colour == 3 ? (d == 1 || d == 2 || d == 4 || d == 8)
                                            : (d == 8 || d == 16);
    const bool colour_known = h.colour <= 6 && h.colour != 1 && h.colour != 5;
    return h.width != 0 && h.height != 0 && h.width <= kLongestChunk && h.height <= kLongestChunk &&
           colour_known && depth_fits && bytes[10] == 0 && bytes[11] == 0 && bytes[12] <= 1;
}

// The file's bytes from a position on, with every chunk's CRC as it is read.
struct Walker {
    ByteSource& source;
    std::uint64_t size;
    std::uint64_t at = 0;
    std::uint32_t crc = 0;
    bool read(unsigned char* bytes, std::size_t count) {
        if (!source.read(at, bytes, count)) return false;
        at += count;
        return true;
    }
    bool read_data(unsigned char* bytes, std::size_t count) {
        if (!read(bytes, count)) return false;
        crc = crc_update(crc, bytes, count);
        return true;
    }
    // Skipped bytes are still read, since the chunk's CRC covers them, but in pieces of 16 KiB so
    // that a long chunk needs no memory to match.
    bool skip_data(std::uint64_t count) {
        unsigned char piece[16384];
        while (count != 0) {
            const auto part =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof piece));
            if (!read_data(piece, part)) return false;
            count -= part;
        }
        return true;
    }
};

// The compressed data of a picture is never much larger than the picture: stored blocks
// add 5 bytes in 65535, and zlib's header and checksum 6.
std::uint64_t longest_data(const PngHeader& header) {
    const std::uint64_t inflated = png_inflated_size(header);
    // For 1048576 inflated bytes, 17 stored blocks add 85 bytes, while this allows 1024 + 4096;
    // the constant covers small pictures, where the division gives little or nothing.
    return inflated + inflated / 1024 + 4096;
}

enum class Step { Next, End, Damaged, ReadFailed };

Step read_chunk(Walker& walker, PngChunks& chunks, bool first) {
    if (walker.size - walker.at < kFrameBytes) return Step::Damaged;  // a short last chunk too
    unsigned char frame[8];
    if (!walker.read(frame, sizeof frame)) return Step::ReadFailed;
    const std::uint32_t length = big_endian(frame);
    const unsigned char* type = frame + 4;
    // At least 4 bytes are left after the frame, so the subtraction cannot wrap. With 60 left, the
    // length may be 56, as the CRC takes the other 4.
    if (length > kLongestChunk || length > walker.size - walker.at - 4) return Step::Damaged;
    for (int i = 0; i < 4; ++i) {
        if (std::isalpha(type[i]) == 0) return Step::Damaged;
    }
    walker.crc = crc_update(0xFFFFFFFFU, type, 4);
    PngHeader& header = chunks.header;
    const bool before_data = chunks.data.empty();
    bool read = true;
    // Refuses both a first chunk other than IHDR and a second IHDR, so the branches below can rely
    // on a checked header.
    if (first != is_type(type, "IHDR")) return Step::Damaged;
    if (first) {
        unsigned char bytes[13];
        if (length != sizeof bytes) return Step::Damaged;
        read = walker.read_data(bytes, sizeof bytes);
        header = {big_endian(bytes), big_endian(bytes + 4), bytes[8], bytes[9], bytes[12] == 1};
        if (read && !valid_header(header, bytes)) return Step::Damaged;
    } else if (is_type(type, "PLTE")) {
        if (length % 3 != 0 || length == 0 || length > 3 * 256 || !chunks.palette.empty() ||
            !before_data || header.colour == 0 || header.colour == 4) {
            return Step::Damaged;
        }
        chunks.palette.resize(length);
        read = walker.read_data(chunks.palette.data(), length);
    } else if (is_type(type, "tRNS")) {
        // A palette of 4 entries allows up to 4 alpha bytes; before PLTE the limit is 0, which
        // refuses a tRNS that comes too early. Grey and RGB need exactly one 16-bit key a channel,
        // and colours with an alpha channel allow none.
        const std::uint32_t most = header.colour == 3
                                       ? static_cast<std::uint32_t>(chunks.palette.size() / 3)
                                   : header.colour == 0 ? 2
                                   : header.colour == 2 ? 6
                                                        : 0;
        const bool exact = header.colour != 3;
        if (!before_data || !chunks.transparency.empty() || length > most ||
            (exact && length != most) || most == 0) {
            return Step::Damaged;
        }
        chunks.transparency.resize(length);
        read = walker.read_data(chunks.transparency.data(), length);
    } else if (is_type(type, "IDAT")) {
        const std::uint64_t longest = longest_data(header);
        if (chunks.data.size() + std::uint64_t{length} > longest) return Step::Damaged;
        // Once, so that the data never sits in memory twice while it grows.
        if (chunks.data.empty()) {
            chunks.data.reserve(static_cast<std::size_t>(std::min(longest, walker.size)));
        }
        const std::size_t old = chunks.data.size();
        chunks.data.resize(old + length);
        read = walker.read_data(chunks.data.data() + old, length);
    } else if ((type[0] & 0x20) == 0 && !is_type(type, "IEND")) {
        return Step::Damaged;  // a critical chunk that no reader may skip
    } else {
        read = walker.skip_data(length);
    }
    unsigned char crc[4];
    if (!read || !walker.read(crc, sizeof crc)) return Step::ReadFailed;
    if (big_endian(crc) != (walker.crc ^ 0xFFFFFFFFU)) return Step::Damaged;
    return is_type(type, "IEND") ? Step::End : Step::Next;
}

}  // namespace

// Inverting `previous` undoes the last step of the call before, and turns the default 0 into the
// all-ones start.
std::uint32_t png_crc(const unsigned char* bytes, std::size_t count, std::uint32_t previous) {
    return crc_update(previous ^ 0xFFFFFFFFU, bytes, count) ^ 0xFFFFFFFFU;
}

// The value packs b above a, so the default 1 starts with a = 1 and b = 0; the single byte 97
// makes both 98, hence 0x00620062.
std::uint32_t zlib_adler32(const unsigned char* bytes, std::uint64_t count,
                           std::uint32_t previous) {
    constexpr std::uint32_t kModulus = 65521;
    constexpr std::uint64_t kRun = 5552;  // the longest run whose sums cannot overflow
    std::uint32_t a = previous & 0xFFFFU;
    std::uint32_t b = previous >> 16;
    while (count != 0) {
        const std::uint64_t run = std::min(count, kRun);
        for (std::uint64_t i = 0; i < run; ++i) {
            a += bytes[i];
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
        bytes += run;
        count -= run;
    }
    return b << 16 | a;
}

unsigned png_channels(const PngHeader& header) {
    switch (header.colour) {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

std::vector<PngPass> png_passes(const PngHeader& header) {
    static constexpr std::uint32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                   {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                   {0, 1, 1, 2}};
    static constexpr std::uint32_t kWhole[1][4] = {{0, 0, 1, 1}};
    const std::uint64_t bits = std::uint64_t{png_channels(header)} * header.depth;
    std::vector<PngPass> passes;
    const auto add = [&](const std::uint32_t(&p)[4]) {
        // A pass that starts past the edge has no rows in the data, not even filter bytes: a
        // picture 1 texel wide leaves out those with x0 of 4, 2 and 1.
        if (header.width <= p[0] || header.height <= p[1]) return;
        // Rounds up: 13 texels from x0 = 4 in steps of 8 give (13 - 4 + 7) / 8 = 2, at x = 4 and
        // 12.
        const std::uint32_t width = (header.width - p[0] + p[2] - 1) / p[2];
        const std::uint32_t height = (header.height - p[1] + p[3] - 1) / p[3];
        passes.push_back({p[0], p[1], p[2], p[3], width, height, (width * bits + 7) / 8});
    };
    if (header.interlaced) {
        for (const auto& pass : kAdam7) add(pass);
    } else {
        add(kWhole[0]);
    }
    return passes;
}

// A 13 by 7 picture in 8-bit RGB, not interlaced, needs 7 * (1 + 39) = 280 bytes; interlacing
// changes that, as each pass has filter bytes and padding of its own.
std::uint64_t png_inflated_size(const PngHeader& header) {
    std::uint64_t size = 0;
    for (const PngPass& pass : png_passes(header)) size += pass.height * (1 + pass.row_bytes);
    return size;
}

// `chunks` must come in empty, since a leftover palette or data would count as already read;
// unless the result is Read, it may be left partly filled.
PngWalk walk_png_chunks(ByteSource& source, PngChunks& chunks) {
    const std::uint64_t size = source.size();
    Walker walker{source, size};
    unsigned char signature[sizeof kSignature];
    if (size < sizeof signature) return PngWalk::Damaged;
    if (!walker.read(signature, sizeof signature)) return PngWalk::CouldNotRead;
    if (std::memcmp(signature, kSignature, sizeof signature) != 0) return PngWalk::Damaged;
    for (bool first = true;; first = false) {
        switch (read_chunk(walker, chunks, first)) {
            case Step::Next:
                break;
            case Step::End: {
                const bool complete =
                    !chunks.data.empty() && (chunks.header.colour != 3 || !chunks.palette.empty());
                return complete ? PngWalk::Read : PngWalk::Damaged;
            }
            case Step::Damaged:
                return PngWalk::Damaged;
            case Step::ReadFailed:
                // A file that ends earlier than its size said is as damaged as one cut short.
                return source.failed() ? PngWalk::CouldNotRead : PngWalk::Damaged;
        }
    }
}
