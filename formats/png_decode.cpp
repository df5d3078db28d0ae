/*
 * Turns checked PNG chunks into RGBA texels in three steps. stb_image inflates the joined data,
 * which must match the header's size and the stored checksum; unfilter undoes the row filters,
 * pass by pass; place_texels then widens each texel to four bytes at its place. The order matters:
 * a filter needs the undone bytes of the row above, and without interlacing the texels overwrite
 * those very rows.
 */
#include "formats/png_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "formats/png_predict.h"

namespace {

// Undoes the filters of one pass's rows in place; false for a filter type past 4.
bool unfilter(unsigned char* rows, const PngPass& pass, std::size_t texel_bytes) {
    const std::size_t length = static_cast<std::size_t>(pass.row_bytes);
    // Null for the first row of each pass, where the row above counts as zeros: passes are
    // filtered apart from one another.
    const unsigned char* prior = nullptr;
    for (std::uint32_t y = 0; y < pass.height; ++y) {
        unsigned char* row = rows + y * (length + 1);
        const unsigned type = row[0];
        if (type > 4 && length != 0) return false;
        unsigned char* at = row + 1;
        for (std::size_t i = 0; i < length; ++i) {
            // Left, above and above left, all already undone, because the rows are rewritten from
            // the top and each from left to right.
            const int a = i >= texel_bytes ? at[i - texel_bytes] : 0;
            const int b = prior != nullptr ? prior[i] : 0;
            const int c = prior != nullptr && i >= texel_bytes ? prior[i - texel_bytes] : 0;
            at[i] = static_cast<unsigned char>(at[i] + png_predicted(type, a, b, c));
        }
        prior = at;
    }
    return true;
}

unsigned sample(const unsigned char* row, std::uint64_t index, unsigned depth) {
    if (depth == 8) return row[index];
    if (depth == 16) return static_cast<unsigned>(row[2 * index]) << 8 | row[2 * index + 1];
    const std::uint64_t bit = index * depth;
    // Small samples fill a byte from its high bits: at depth 2, index 5 starts at bit 10, so byte
    // 1 is shifted right by 8 - 2 - 2 = 4.
    const unsigned shift = 8 - depth - static_cast<unsigned>(bit % 8);
    return (row[bit / 8] >> shift) & ((1U << depth) - 1);
}

// The division is exact below 16 bits: at depth 4 it multiplies by 17, so 10 becomes 170 and 15
// becomes 255.
unsigned char to_8_bits(unsigned value, unsigned depth) {
    if (depth == 16) return static_cast<unsigned char>(value >> 8);
    return static_cast<unsigned char>(value * 255 / ((1U << depth) - 1));
}

unsigned key_sample(const std::vector<unsigned char>& transparency, std::size_t channel) {
    return static_cast<unsigned>(transparency[2 * channel]) << 8 | transparency[2 * channel + 1];
}

// One texel into `out`: false for a palette index past the palette.
bool texel_of(const PngChunks& chunks, const unsigned char* row, std::uint64_t x,
              unsigned char* out) {
    const PngHeader& header = chunks.header;
    const unsigned channels = png_channels(header);
    unsigned values[4] = {};
    for (unsigned c = 0; c < channels; ++c) values[c] = sample(row, x * channels + c, header.depth);
    if (header.colour == 3) {
        const unsigned index = values[0];
        if (3 * std::size_t{index} + 3 > chunks.palette.size()) return false;
        std::copy_n(&chunks.palette[3 * std::size_t{index}], 3, out);
        // tRNS may be shorter than the palette, and the entries past its end are opaque.
        out[3] = index < chunks.transparency.size() ? chunks.transparency[index] : 255;
        return true;
    }
    const bool grey = header.colour == 0 || header.colour == 4;
    const unsigned colours = grey ? 1 : 3;
    bool keyed = !chunks.transparency.empty();
    for (unsigned c = 0; c < colours; ++c) {
        const unsigned mask = header.depth == 16 ? 0xFFFF : (1U << header.depth) - 1;
        // Keys are compared at full depth, before to_8_bits drops low bytes that may differ; the
        // mask keeps as many bits as a sample has. `keyed` comes first so that an empty tRNS is
        // not indexed.
        keyed = keyed && (key_sample(chunks.transparency, c) & mask) == values[c];
        out[c] = to_8_bits(values[grey ? 0 : c], header.depth);
    }
    if (grey) out[1] = out[2] = out[0];
    const bool alpha = header.colour == 4 || header.colour == 6;
    out[3] = alpha ? to_8_bits(values[colours], header.depth) : keyed ? 0 : 255;
    return true;
}

// Every pass's texels from `raw` to their places in `texels`. Where the two share memory,
// `raw` ends where the picture's memory ends, so each texel is read before its place is
// written.
bool place_texels(const PngChunks& chunks, const unsigned char* raw, unsigned char* texels) {
    const std::uint64_t width = chunks.header.width;
    for (const PngPass& pass : png_passes(chunks.header)) {
        for (std::uint32_t j = 0; j < pass.height; ++j) {
            const unsigned char* row = raw + 1;
            const std::uint64_t y = pass.y0 + std::uint64_t{j} * pass.dy;
            for (std::uint32_t i = 0; i < pass.width; ++i) {
                unsigned char texel[4];
                if (!texel_of(chunks, row, i, texel)) return false;
                std::copy_n(texel, 4,
                            texels + 4 * (y * width + pass.x0 + std::uint64_t{i} * pass.dx));
            }
            raw += 1 + pass.row_bytes;
        }
    }
    return true;
}

}  // namespace

std::optional<RgbaImage> decode_png(PngChunks& chunks) {
    const PngHeader& header = chunks.header;
    const std::uint64_t inflated = png_inflated_size(header);
    const std::uint64_t picture = std::uint64_t{4} * header.width * header.height;
    constexpr std::size_t kZlibFrame = 6;  // its header and its checksum
    // stb takes its sizes as int, and the checksum below needs the last 4 bytes to exist.
    if (inflated > INT_MAX || chunks.data.size() > INT_MAX || chunks.data.size() < kZlibFrame) {
        return std::nullopt;
    }
    // Without interlacing, the picture is built where the data inflated.
    const std::uint64_t shared = header.interlaced ? inflated : std::max(inflated, picture);
    std::vector<unsigned char> memory(static_cast<std::size_t>(shared));
    // For 3 by 2 texels of 8-bit RGB, 20 inflated bytes end a memory of 24: the first texel is
    // read from bytes 5 to 7 and written to 0 to 3, the last read from 21 to 23 and written to 20
    // to 23.
    unsigned char* raw = memory.data() + (shared - inflated);
    // A stream that would inflate past the header's size stops at it, and is damaged.
    const int got = stbi_zlib_decode_buffer(
        reinterpret_cast<char*>(raw), static_cast<int>(inflated),
        reinterpret_cast<const char*>(chunks.data.data()), static_cast<int>(chunks.data.size()));
    const unsigned char* sum = chunks.data.data() + chunks.data.size() - 4;
    const std::uint32_t stored = static_cast<std::uint32_t>(sum[0]) << 24 |
                                 static_cast<std::uint32_t>(sum[1]) << 16 |
                                 static_cast<std::uint32_t>(sum[2]) << 8 | sum[3];
    if (got < 0 || static_cast<std::uint64_t>(got) != inflated ||
        zlib_adler32(raw, inflated) != stored) {
        return std::nullopt;
    }
    // Swapping frees the memory, which clear() would keep, before an interlaced picture needs its
    // own.
    std::vector<unsigned char>().swap(chunks.data);
    // Filters look back a whole texel but at least a byte: 1-bit grey gives 1, 16-bit RGB gives 6.
    const std::size_t texel_bytes =
        std::max<std::size_t>(1, png_channels(header) * header.depth / 8);
    unsigned char* rows = raw;
    for (const PngPass& pass : png_passes(header)) {
        if (!unfilter(rows, pass, texel_bytes)) return std::nullopt;
        rows += pass.height * (1 + pass.row_bytes);
    }
    RgbaImage image{header.width, header.height, {}};
    if (header.interlaced) {
        image.texels.resize(static_cast<std::size_t>(picture));
        if (!place_texels(chunks, raw, image.texels.data())) return std::nullopt;
        return image;
    }
    if (!place_texels(chunks, raw, memory.data())) return std::nullopt;
    // Rows of 16-bit samples can take more room than the picture, whose texels lie at the front.
    memory.resize(static_cast<std::size_t>(picture));
    image.texels = std::move(memory);
    return image;
}
