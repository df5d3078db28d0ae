#include "transfer/copy_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/interrupts.h"

namespace {

// A multiple of 4, so a piece never splits a texel. About the size at which reads and
// writes run at disk speed without every piece touching fresh memory pages.
constexpr std::size_t kPieceBytes = kCopyBufferBytes;

// Page-aligned, as the kernel copies to and from aligned memory several times faster.
constexpr std::align_val_t kBufferAlignment{4096};

// swap_texel_bytes over every whole texel of a piece, as word arithmetic that the compiler
// turns into vector code: swapping the two bytes of each 16-bit half is the same on either
// byte order.
void swap_texels(unsigned char* bytes, std::size_t count) {
    for (std::size_t i = 0; i + 4 <= count; i += 4) {
        swap_texel_bytes(bytes + i);
    }
}

}  // namespace

CopyBuffer::CopyBuffer()
    : data(static_cast<unsigned char*>(::operator new[](kPieceBytes, kBufferAlignment))) {}

CopyBuffer::~CopyBuffer() { ::operator delete[](data, kBufferAlignment); }

void swap_texel_bytes(unsigned char* texel) {
    std::uint32_t word;
    std::memcpy(&word, texel, sizeof word);
    word = ((word >> 8) & 0x00FF00FFu) | ((word & 0x00FF00FFu) << 8);
    std::memcpy(texel, &word, sizeof word);
}

CopyOutcome copy_block(FileStream& in, std::uint64_t in_position, FileStream& out,
                       std::uint64_t out_position, std::uint64_t count, CopyBuffer& buffer,
                       TexelOrder order, OnInterrupt on_interrupt, std::uint64_t& written) {
    for (std::uint64_t done = 0; done < count;) {
        if (on_interrupt == OnInterrupt::Stop && interrupt_arrived()) {
            return CopyOutcome::Interrupted;
        }
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kPieceBytes));
        if (stream_read(in, in_position + done, buffer.data, piece) != piece) {
            return CopyOutcome::ReadFailed;
        }
        if (order == TexelOrder::Swapped) {
            swap_texels(buffer.data, piece);
        }
        const std::size_t put = stream_write(out, out_position + done, buffer.data, piece);
        written += put;  // a short write changed the file too
        if (put != piece) {
            return CopyOutcome::WriteFailed;
        }
        done += piece;
    }
    return CopyOutcome::Copied;
}

CopyOutcome copy_bytes(const unsigned char* bytes, FileStream& out, std::uint64_t out_position,
                       std::uint64_t count, OnInterrupt on_interrupt, std::uint64_t& written) {
    for (std::uint64_t done = 0; done < count;) {
        if (on_interrupt == OnInterrupt::Stop && interrupt_arrived()) {
            return CopyOutcome::Interrupted;
        }
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kPieceBytes));
        const std::size_t put = stream_write(out, out_position + done, bytes + done, piece);
        written += put;
        if (put != piece) {
            return CopyOutcome::WriteFailed;
        }
        done += piece;
    }
    return CopyOutcome::Copied;
}
