#include "formats/png_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "formats/png_chunks.h"
#include "formats/stb_memory.h"

// stb_image_write's zlib compressor, which its header declares only with its code.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len,
                                             int quality);

namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::size_t kStoredBlock = 65535;
constexpr std::size_t kStoredFrame = 5;  // its header bits, padded to a byte, LEN and NLEN
constexpr int kQuality = 8;              // stb's own choice for PNG files
constexpr std::size_t kZlibFrame = 6;    // the zlib header and the Adler-32

std::size_t rows_a_piece(std::size_t row_bytes) {
    return std::max<std::size_t>(1, kPieceBytes / (row_bytes + 1));
}

std::uint64_t stored_bytes(std::uint64_t count) {
    return count + kStoredFrame * ((count + kStoredBlock - 1) / kStoredBlock);
}

// Deflate's bits, least significant first, gathered into whole bytes.
struct BitWriter {
    std::vector<unsigned char> bytes;
    std::uint32_t waiting = 0;
    unsigned count = 0;
    void put(std::uint32_t value, unsigned bits) {
        waiting |= value << count;
        count += bits;
        for (; count >= 8; count -= 8) {
            bytes.push_back(static_cast<unsigned char>(waiting));
            waiting >>= 8;
        }
    }
    void align() {
        if (count != 0) put(0, 8 - count);
    }
};

void put_stored(BitWriter& out, const unsigned char* data, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const std::size_t length = std::min(count - done, kStoredBlock);
        out.put(0, 3);  // not the last block; stored
        out.align();
        out.put(static_cast<std::uint32_t>(length), 16);
        out.put(static_cast<std::uint32_t>(~length & 0xFFFF), 16);
        out.bytes.insert(out.bytes.end(), data + done, data + done + length);
        done += length;
    }
}

// The fixed Huffman codes, indexed by the next 9 bits of the stream as they arrive: each
// symbol and its code's length.
struct FixedCode {
    std::uint16_t symbol;
    std::uint8_t bits;
};

std::array<FixedCode, 512> fixed_codes() {
    std::array<FixedCode, 512> table{};
    const auto add = [&](unsigned first, unsigned last, unsigned code, unsigned bits) {
        for (unsigned symbol = first; symbol <= last; ++symbol, ++code) {
            unsigned reversed = 0;
            for (unsigned i = 0; i < bits; ++i) reversed |= ((code >> i) & 1U) << (bits - 1 - i);
            for (unsigned rest = 0; rest < (1U << (9 - bits)); ++rest) {
                table[reversed | rest << bits] = {static_cast<std::uint16_t>(symbol),
                                                  static_cast<std::uint8_t>(bits)};
            }
        }
    };
    add(0, 143, 0x30, 8);
    add(144, 255, 0x190, 9);
    add(256, 279, 0, 7);
    add(280, 287, 0xC0, 8);
    return table;
}

// The bit just past the end-of-block code of the one fixed-Huffman block that `data`
// starts with, which stb wrote; 0 where the bits are not that.
std::uint64_t fixed_block_end(const unsigned char* data, std::size_t size) {
    static const std::array<FixedCode, 512> codes = fixed_codes();
    const std::uint64_t bits = std::uint64_t{8} * size;
    const auto peek = [&](std::uint64_t at) {
        std::uint32_t window = 0;
        for (std::uint64_t i = 0; i < 4 && at / 8 + i < size; ++i) {
            window |= static_cast<std::uint32_t>(data[at / 8 + i]) << (8 * i);
        }
        return window >> (at % 8);
    };
    for (std::uint64_t at = 3; at < bits;) {
        const FixedCode code = codes[peek(at) & 511U];
        at += code.bits;
        if (code.symbol < 256) continue;
        if (code.symbol == 256) return at <= bits ? at : 0;
        const unsigned length = code.symbol - 257U;
        if (length > 28) return 0;
        at += length < 8 || length == 28 ? 0 : length / 4 - 1;  // the length's extra bits
        const std::uint32_t window = peek(at);
        unsigned distance = 0;
        for (unsigned i = 0; i < 5; ++i) distance = distance << 1 | ((window >> i) & 1U);
        if (distance > 29) return 0;
        at += 5 + (distance < 4 ? 0 : distance / 2 - 1);
    }
    return 0;
}

// Bits [1, end) of `data` (its first bit, which marked stb's block as the last, is written
// as 0).
void put_bits_of(BitWriter& out, const unsigned char* data, std::uint64_t end) {
    out.put(0, 1);
    out.put((data[0] >> 1) & 0x7FU, static_cast<unsigned>(std::min<std::uint64_t>(end, 8) - 1));
    for (std::uint64_t at = 8; at < end; at += 8) {
        const auto bits = static_cast<unsigned>(std::min<std::uint64_t>(end - at, 8));
        out.put(data[at / 8] & ((1U << bits) - 1), bits);
    }
}

// One piece as a block, compressed when that makes it shorter than stored.
void put_piece(BitWriter& out, std::vector<unsigned char>& piece) {
    int length = 0;
    unsigned char* zlib =
        stbi_zlib_compress(piece.data(), static_cast<int>(piece.size()), &length, kQuality);
    if (zlib == nullptr) throw std::bad_alloc();  // it fails only when memory runs out
    const auto size = static_cast<std::size_t>(length);
    const std::uint64_t stored = stored_bytes(piece.size());
    // stb stores a piece itself when compressing does not pay, in blocks of its own size.
    const bool fixed = size > kZlibFrame && size - kZlibFrame < stored && (zlib[2] & 7U) == 3;
    const std::uint64_t end = fixed ? fixed_block_end(zlib + 2, size - kZlibFrame) : 0;
    if (end != 0) {
        put_bits_of(out, zlib + 2, end);
    } else {
        put_stored(out, piece.data(), piece.size());
    }
    stb_release(zlib);
}

}  // namespace

void InPlaceSink::release(std::size_t end) {
    released_ = std::max(released_, end);
    drain();
}

void InPlaceSink::put(const unsigned char* bytes, std::size_t count) {
    held_.insert(held_.end(), bytes, bytes + count);
    drain();
}

void InPlaceSink::drain() {
    const std::size_t count = std::min(released_ - in_place_, held_.size());
    if (count == 0) return;
    std::memcpy(memory_ + in_place_, held_.data(), count);
    in_place_ += count;
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(count));
}

void deflate_rows(const unsigned char* memory, std::size_t row_bytes, std::uint32_t rows,
                  const std::vector<unsigned char>& types, InPlaceSink& sink) {
    const std::size_t per_piece = rows_a_piece(row_bytes);
    // stb's hash chains and its growing output for one piece.
    const StbBudget budget(std::uint64_t{8} * per_piece * (row_bytes + 1) +
                           (std::uint64_t{8} << 20));
    BitWriter out;
    out.put(0x78, 8);  // deflate with a 32 KiB window
    out.put(0x5E, 8);
    std::vector<unsigned char> piece;
    piece.reserve(per_piece * (row_bytes + 1));
    std::uint32_t adler = 1;
    for (std::uint32_t first = 0; first < rows;) {
        const auto last =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(rows, first + per_piece));
        piece.clear();
        for (std::uint32_t y = first; y < last; ++y) {
            piece.push_back(types[y]);
            const unsigned char* row = memory + row_bytes * y;
            piece.insert(piece.end(), row, row + row_bytes);
        }
        sink.release(row_bytes * last);
        adler = zlib_adler32(piece.data(), piece.size(), adler);
        put_piece(out, piece);
        sink.put(out.bytes.data(), out.bytes.size());
        out.bytes.clear();
        first = last;
    }
    out.put(1, 1);  // the last block: fixed codes, and only its end
    out.put(1, 2);
    out.put(0, 7);
    out.align();
    for (int shift = 24; shift >= 0; shift -= 8) out.put((adler >> shift) & 0xFFU, 8);
    sink.put(out.bytes.data(), out.bytes.size());
}

std::uint64_t longest_stream(std::uint64_t row_bytes, std::uint64_t rows) {
    const std::uint64_t inflated = (row_bytes + 1) * rows;
    const std::uint64_t pieces = (rows + rows_a_piece(row_bytes) - 1) / rows_a_piece(row_bytes);
    // Each piece's stored blocks, one more for where a piece ends, and a byte for aligning.
    return inflated + (kStoredFrame + 1) * (inflated / kStoredBlock + 2 * pieces) + 16;
}
