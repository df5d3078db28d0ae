#include "transfer/run_transfer.h"

#include <array>
#include <cstring>

#include "formats/dds_layout.h"
#include "formats/image_signature.h"
#include "formats/png_file.h"
#include "platform/paths.h"
#include "transfer/image_type_check.h"
#include "transfer/patch_igb.h"
#include "transfer/unchanged_check.h"
#include "transfer/wait_for_file.h"
#include "transfer/write_image.h"

namespace {

std::optional<TransferFault> check_guarded(const TransferPlan& plan) {
    for (const GuardedFile& file : plan.guarded) {
        if (same_file(plan.image, file.name)) {
            TransferFault fault = fault_of(TransferFaultKind::SameFile, plan.image);
            fault.role = file.role;
            return fault;
        }
    }
    return plan.mode == RunMode::Decompile ? check_image_type(plan) : std::nullopt;
}

// Opened and held shared while it is read: other readers may share it, but a run that
// rewrites it waits, and is waited for.
std::optional<TransferFault> open_source(const TransferPlan& plan, const std::string& name,
                                         Source& source) {
    source.name = &name;
    if (std::optional<TransferFault> fault =
            open_and_lock(name, open_for_reading, LockKind::Shared, source.stream)) {
        return fault;
    }
    const bool opened = !source.stream.failed;
    if (regular_file_size(source.stream, source.size)) return std::nullopt;
    if (opened && source.stream.failed) {  // its stat failed
        return fault_of(TransferFaultKind::CouldNotRead, name, source.stream.error);
    }
    TransferFault fault = fault_of(TransferFaultKind::CouldNotOpen, name, source.stream.error);
    fault.missing_template = &name == &plan.template_name && path_kind(name) == PathKind::Missing;
    fault.igb = plan.igb;
    return fault;
}

std::optional<TransferFault> open_sources(const TransferPlan& plan, CheckedTransfer& checked) {
    if (plan.mode == RunMode::Compile) return open_source(plan, plan.image, checked.header_file);
    std::optional<TransferFault> fault = open_source(plan, plan.igb, checked.igb);
    if (fault || plan.made_by_format) return fault;
    return open_source(plan, plan.template_name, checked.header_file);
}

// A Compile holds its IGB file from before its first check to its last write, so that two
// runs on one file take turns. It patches a file that is there: a missing one is a typo,
// not a file to create. An existing file that does not open, or whose lock cannot be had, is
// a fault here: nothing may read it, or patch it, unlocked.
std::optional<TransferFault> lock_igb(const TransferPlan& plan, CheckedTransfer& checked) {
    if (plan.mode != RunMode::Compile) return std::nullopt;
    if (path_kind(plan.igb) != PathKind::Regular) {
        Source missing;
        if (std::optional<TransferFault> fault = open_source(plan, plan.igb, missing)) {
            return fault;
        }
    }
    if (std::optional<TransferFault> fault =
            open_and_lock(plan.igb, open_for_patching, LockKind::Exclusive, checked.patch_target)) {
        return fault;
    }
    if (checked.patch_target.failed) {
        return igb_open_fault(plan, false, checked.patch_target.error);
    }
    std::uint64_t size = 0;
    if (!regular_file_size(checked.patch_target, size)) {
        if (checked.patch_target.failed) {
            return fault_of(TransferFaultKind::CouldNotRead, plan.igb, checked.patch_target.error);
        }
        (void)close_stream(checked.patch_target);  // no longer a regular file: the patch says so
        return std::nullopt;
    }
    checked.igb.name = &plan.igb;
    checked.igb.size = size;
    return std::nullopt;
}

std::uint32_t word_at(const unsigned char* bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void put_word(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The template's flags and caps, with the mipmap count that a whole chain's DDS file needs.
void declare_mipmaps(const unsigned char* header, std::uint32_t levels, CheckedTransfer& checked) {
    constexpr std::uint32_t kComplexCaps = 0x8;
    constexpr std::uint32_t kMipmapCaps = 0x400000;
    unsigned char* words = checked.mipmap_words.data();
    put_word(words, word_at(header, dds::kFlagsAt) | dds::kMipmapCountFlag);
    put_word(words + 4, levels);
    put_word(words + 8, word_at(header, dds::kCapsAt) | kComplexCaps | kMipmapCaps);
}

// Reads the header of the template (Decompile) or the image (Compile), checks it against
// the line, and learns where the data starts.
std::optional<TransferFault> read_header(const TransferPlan& plan, CheckedTransfer& checked) {
    if (plan.made_by_format) return std::nullopt;
    Source& source = checked.header_file;
    std::array<unsigned char, kImageHeaderProbeBytes> probe{};
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size, probe.size()));
    if (stream_read(source.stream, 0, probe.data(), wanted) != wanted) {
        return fault_of(TransferFaultKind::CouldNotRead, *source.name, source.stream.error);
    }
    checked.header = read_image_header(probe.data(), wanted, source.size);
    if (checked.header.type == ImageFileType::NotImage && source.size >= kImageTailBytes) {
        // Only a TGA file keeps its signature at its end.
        std::array<unsigned char, kImageTailBytes> tail{};
        if (stream_read(source.stream, source.size - tail.size(), tail.data(), tail.size()) !=
            tail.size()) {
            return fault_of(TransferFaultKind::CouldNotRead, *source.name, source.stream.error);
        }
        checked.header =
            read_image_header(probe.data(), wanted, source.size, tail.data(), tail.size());
    }
    if (const std::optional<ImageMismatch> mismatch =
            check_image_header(checked.header, plan.expected)) {
        return refusal(plan, source, *mismatch, checked.header);
    }
    checked.data_start = checked.header.data_start;
    if (plan.mipmap_levels > 1) declare_mipmaps(probe.data(), plan.mipmap_levels, checked);
    return std::nullopt;
}

void list_copies(const TransferPlan& plan, CheckedTransfer& checked) {
    const std::uint64_t start = checked.data_start;
    if (plan.made_by_format && plan.mode == RunMode::Compile) return;  // the format's bytes
    if (plan.mode == RunMode::Decompile) {
        // The whole header, so that the image declares what the template declares.
        if (!plan.made_by_format) {
            checked.copies.push_back({&checked.header_file, 0, 0, start, TexelOrder::Kept});
        }
        if (plan.mipmap_levels > 1) {
            const unsigned char* words = checked.mipmap_words.data();
            for (const std::size_t at : {dds::kFlagsAt, dds::kMipmapCountAt, dds::kCapsAt}) {
                checked.copies.push_back({nullptr, 0, at, 4, TexelOrder::Kept, words});
                words += 4;
            }
        }
        static constexpr unsigned char kZeros[kMostZeroBytes] = {};
        for (const TextureBlock& block : plan.blocks) {
            if (block.zeros) {
                checked.copies.push_back({nullptr, 0, start + block.image_offset,
                                          std::min<std::uint64_t>(block.count, kMostZeroBytes),
                                          TexelOrder::Kept, kZeros});
                continue;
            }
            checked.copies.push_back({&checked.igb, block.igb_offset, start + block.image_offset,
                                      block.count, block.order});
        }
    } else {
        for (const TextureBlock& block : plan.blocks) {
            if (block.zeros) continue;
            checked.copies.push_back({&checked.header_file, start + block.image_offset,
                                      block.igb_offset, block.count, block.order});
        }
    }
}

// The end of the furthest non-empty block that a Compile writes into the IGB file.
std::uint64_t patched_end(const TransferPlan& plan) {
    std::uint64_t end = 0;
    for (const TextureBlock& block : plan.blocks) {
        if (block.count != 0) end = std::max(end, block.igb_offset + block.count);
    }
    return end;
}

// Every source must hold the end of the furthest non-empty block read from it, and the IGB
// file a Compile patches every block it writes: a texture lies inside its IGB file, so a
// block past its end means offsets that are wrong.
std::optional<TransferFault> check_lengths(const TransferPlan& plan,
                                           const CheckedTransfer& checked) {
    for (const Source* source : {&checked.igb, &checked.header_file}) {
        std::uint64_t needed = 0;
        for (const Copy& copy : checked.copies) {
            if (copy.source == source && copy.count != 0) {
                needed = std::max(needed, copy.from + copy.count);
            }
        }
        if (plan.mode == RunMode::Compile && source == &checked.igb && source->name != nullptr) {
            needed = patched_end(plan);
        }
        if (source->size < needed) {
            TransferFault fault = fault_of(TransferFaultKind::TooShort, *source->name);
            fault.held = source->size;
            fault.needed = needed;
            fault.fewer_mipmaps = plan.mode == RunMode::Compile && plan.lists_mipmaps &&
                                  source == &checked.header_file &&
                                  source->size >= checked.data_start + plan.blocks[0].count;
            fault.igb = plan.igb;
            fault.expected = plan.expected;  // how to save an image that holds it all
            fault.template_refused = plan.mode == RunMode::Decompile && source != &checked.igb;
            return fault;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TransferFault> check_transfer(const TransferPlan& plan, CheckedTransfer& checked) {
    std::optional<TransferFault> fault = lock_igb(plan, checked);
    if (!fault) {
        fault = check_guarded(plan);
    }
    if (!fault) {
        fault = open_sources(plan, checked);
    }
    if (!fault) {
        fault = read_header(plan, checked);
    }
    if (!fault) {
        list_copies(plan, checked);
        fault = check_lengths(plan, checked);
    }
    return fault;
}

TransferOutcome carry_out(const TransferPlan& plan, CheckedTransfer& checked) {
    CopyBuffer buffer;  // before the first write, so memory cannot run out halfway
    TransferOutcome outcome;
    if (plan.mode == RunMode::Compile &&
        (outcome.unchanged = igb_holds_every_copy(checked, buffer, outcome.fault))) {
        return outcome;
    }
    if (outcome.fault) return outcome;
    outcome.fault = plan.mode == RunMode::Decompile ? write_new_image(plan, checked, buffer)
                                                    : patch_igb(plan, checked, buffer);
    outcome.kept_backup = checked.kept_backup;
    return outcome;
}

TransferOutcome run_transfer(const TransferPlan& plan) {
    CheckedTransfer checked;
    if (std::optional<TransferFault> fault = check_transfer(plan, checked)) {
        TransferOutcome outcome;
        outcome.fault = fault;
        return outcome;
    }
    return carry_out(plan, checked);
}
