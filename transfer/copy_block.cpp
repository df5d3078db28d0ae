#include "transfer/copy_block.h"

#include <algorithm>
#include <new>

#include "transfer/argb.h"

namespace {

// A multiple of 4, so a piece never splits a texel. About the size at which reads and
// writes run at disk speed without every piece touching fresh memory pages.
constexpr std::size_t kPieceBytes = 1 << 20;

// Page-aligned, as the kernel copies to and from aligned memory several times faster.
constexpr std::align_val_t kBufferAlignment{4096};

struct PieceBuffer {
    explicit PieceBuffer(std::size_t bytes)
        : data(static_cast<unsigned char*>(::operator new[](bytes, kBufferAlignment))) {}
    ~PieceBuffer() { ::operator delete[](data, kBufferAlignment); }
    PieceBuffer(const PieceBuffer&) = delete;
    PieceBuffer& operator=(const PieceBuffer&) = delete;
    unsigned char* data;
};

}  // namespace

CopyOutcome copy_block(FileStream& in, std::uint64_t in_position, FileStream& out,
                       std::uint64_t out_position, std::uint64_t count, TexelOrder order) {
    if (count == 0) {
        return CopyOutcome::Copied;
    }
    const std::size_t buffer_bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, kPieceBytes));
    const PieceBuffer buffer(buffer_bytes);
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, buffer_bytes));
        if (stream_read(in, in_position + done, buffer.data, piece) != piece) {
            return CopyOutcome::ReadFailed;
        }
        if (order == TexelOrder::Swapped) {
            swap_texel_buffer(buffer.data, piece);
        }
        if (!stream_write(out, out_position + done, buffer.data, piece)) {
            return CopyOutcome::WriteFailed;
        }
        done += piece;
    }
    return CopyOutcome::Copied;
}
