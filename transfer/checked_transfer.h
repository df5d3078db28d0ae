#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/image_header.h"
#include "platform/file_stream.h"
#include "transfer/copy_block.h"
#include "transfer/transfer_fault.h"
#include "transfer/transfer_plan.h"

// What the engine knows once a plan's checks have passed, and the pieces that its writing
// halves (write_image.h, patch_igb.h) share.

// A file the run reads, opened and checked to be a regular file.
struct Source {
    const std::string* name = nullptr;
    FileStream stream;
    std::uint64_t size = 0;
};

// One copy as it is carried out: from a source, or bytes in memory, to the written file.
// Made by file_copy or memory_copy.
struct Copy {
    Source* source = nullptr;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::uint64_t count = 0;
    TexelOrder order = TexelOrder::Kept;
    const unsigned char* bytes = nullptr;  // when set, the copy's bytes, and no source
};
// `count` bytes of `source` at `from`, written at `to`.
[[nodiscard]] Copy file_copy(Source& source, std::uint64_t from, std::uint64_t to,
                             std::uint64_t count, TexelOrder order = TexelOrder::Kept);
// `count` bytes in memory, which outlive the transfer, written at `to`.
[[nodiscard]] Copy memory_copy(const unsigned char* bytes, std::uint64_t to, std::uint64_t count);

// The sources, and the copies, once the header has said where the image's data starts.
// The copies point at the sources, so it stays where it was made; its files are closed
// when it goes.
struct CheckedTransfer {
    Source igb;          // Decompile: the IGB file that the texture is read from;
                         // Compile: the name and length of the IGB file patched
    Source header_file;  // the template (Decompile) or the image (Compile), its header read
    // Compile: an existing IGB file, opened for patching and locked before the first check.
    FileStream patch_target;
    std::string kept_backup;  // Decompile on Windows: the old image's copy that stayed
    std::vector<Copy> copies;
    ImageHeader header;
    std::uint64_t data_start = 0;
    // Decompile of a whole chain: the new header's flags, mipmap count and caps words.
    std::array<unsigned char, 12> mipmap_words{};

    CheckedTransfer() = default;
    CheckedTransfer(const CheckedTransfer&) = delete;
    CheckedTransfer& operator=(const CheckedTransfer&) = delete;
    ~CheckedTransfer() {
        (void)close_stream(igb.stream);
        (void)close_stream(header_file.stream);
        (void)close_stream(patch_target);
    }
};

[[nodiscard]] TransferFault fault_of(TransferFaultKind kind, const std::string& name);
// A fault that the system gave a reason for: `error` is the failed stream's code.
[[nodiscard]] TransferFault fault_of(TransferFaultKind kind, const std::string& name, int error);
// A file that the line cannot take.
[[nodiscard]] TransferFault refusal(const TransferPlan& plan, const Source& source,
                                    ImageMismatch mismatch, const ImageHeader& header);

// Opens a file that the run reads and holds it shared while it is read: other readers may
// share it, but a run that rewrites it waits, and is waited for. It must be a regular file.
[[nodiscard]] std::optional<TransferFault> open_source(const TransferPlan& plan,
                                                       const std::string& name, Source& source);

// The copies of the plan's blocks between the IGB file and the image's data, which starts
// at checked.data_start: a Decompile's gaps are zeros, a Compile skips them.
void list_block_copies(const TransferPlan& plan, CheckedTransfer& checked);

// Marks a fault that came after the written file had changed.
void note_partly_written(std::optional<TransferFault>& fault, const TransferPlan& plan);

struct CopyRun {
    FileStream& target;
    CopyBuffer& buffer;
    OnInterrupt on_interrupt;
    std::uint64_t written = 0;  // bytes written into the target so far
};
// Carries out every copy into the run's target, in order.
[[nodiscard]] std::optional<TransferFault> copy_all(const TransferPlan& plan,
                                                    CheckedTransfer& checked, CopyRun& run);

// Reads `count` bytes from `from` in pieces of up to 64 KiB and hands each piece, and where
// it starts within the range, to `judge`, until it says that it has seen enough. False on
// a short read. For checks of a block's content before the first write.
template <typename Judge>
[[nodiscard]] bool scan_range(FileStream& stream, std::uint64_t from, std::uint64_t count,
                              Judge judge) {
    constexpr std::uint64_t kScanBytes = std::uint64_t{64} * 1024;
    std::vector<unsigned char> piece(static_cast<std::size_t>(std::min(count, kScanBytes)));
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, piece.size()));
        if (stream_read(stream, from + done, piece.data(), size) != size) return false;
        if (!judge(piece.data(), size, done)) return true;
        done += size;
    }
    return true;
}
