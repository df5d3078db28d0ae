#include "transfer/copy_block.h"

#include <algorithm>
#include <memory>

#include "transfer/argb.h"

namespace {

// A multiple of 4, so a piece never splits a texel. About the size at which reads and
// writes run at disk speed without every piece touching fresh memory pages.
constexpr std::size_t kPieceBytes = 1 << 20;

}  // namespace

CopyOutcome copy_block(FileStream& in, std::uint64_t in_position, FileStream& out,
                       std::uint64_t out_position, std::uint64_t count, TexelOrder order) {
    if (count == 0) {
        return CopyOutcome::Copied;
    }
    const std::size_t buffer_bytes = static_cast<std::size_t>(std::min<std::uint64_t>(count, kPieceBytes));
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[buffer_bytes]);
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, buffer_bytes));
        if (stream_read(in, in_position + done, buffer.get(), piece) != piece) {
            return CopyOutcome::ReadFailed;
        }
        if (order == TexelOrder::Swapped) {
            swap_texel_buffer(buffer.get(), piece);
        }
        if (!stream_write(out, out_position + done, buffer.get(), piece)) {
            return CopyOutcome::WriteFailed;
        }
        done += piece;
    }
    return CopyOutcome::Copied;
}
