#include <algorithm>
#include <array>
#include <cstring>

#include "table/texture_table.h"
#include "transfer/finish_beside.h"
#include "transfer/image_signature.h"
#include "transfer/interrupts.h"
#include "transfer/transfer_plan.h"

namespace {

constexpr std::uint64_t kPaletteBytes = 1024;
constexpr unsigned char kOpaque = 255;
constexpr std::size_t kScanBytes = std::size_t{64} * 1024;  // a piece of a block read to judge it

// A file the run reads, opened and checked to be a regular file.
struct Source {
    const std::string* name;
    FileStream stream;
    std::uint64_t held = 0;
};

// One copy as it is carried out: from a source to the written file.
struct Copy {
    Source* source;
    std::uint64_t from;
    std::uint64_t to;
    std::uint64_t count;
    TexelOrder order;
};

// The sources, and the copies, once the header has said where the image's data starts.
struct Prepared {
    std::vector<Source> sources;  // Decompile: IGB file, template. Compile: image.
    std::vector<Copy> copies;
    ImageHeader header;
    std::uint64_t data_start = 0;
};

TransferFault fault_of(TransferFaultKind kind, const std::string& name) {
    TransferFault fault;
    fault.kind = kind;
    fault.name = name;
    return fault;
}

// A fault that the system gave a reason for.
TransferFault fault_of(TransferFaultKind kind, const std::string& name, int error) {
    TransferFault fault = fault_of(kind, name);
    fault.reason = system_reason(error);
    return fault;
}

bool starts_with(const unsigned char* bytes, std::size_t count, const char* text) {
    const std::size_t length = std::strlen(text);
    return count >= length && std::memcmp(bytes, text, length) == 0;
}

// Reads `count` bytes from `from` in pieces and hands each piece, and where it starts within
// the range, to `judge`, until it says that it has seen enough. False on a short read.
template <typename Judge>
bool scan_range(FileStream& stream, std::uint64_t from, std::uint64_t count, Judge judge) {
    std::vector<unsigned char> piece(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, kScanBytes)));
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t size =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, piece.size()));
        if (stream_read(stream, from + done, piece.data(), size) != size) return false;
        if (!judge(piece.data(), size, done)) return true;
        done += size;
    }
    return true;
}

bool decompiles(const TransferPlan& plan) { return plan.direction == TransferDirection::Decompile; }

const std::string& written_name(const TransferPlan& plan) {
    return decompiles(plan) ? plan.image : plan.igb;
}

// A Decompile replaces images only, so that a mistyped name cannot turn another game file,
// or a backup, into a DDS file. Empty files, devices and pipes are written as before.
std::optional<TransferFault> check_replaces_an_image(const TransferPlan& plan) {
    if (path_kind(plan.image) != PathKind::Regular) return std::nullopt;
    FileStream existing = open_for_reading(plan.image);
    std::uint64_t size = 0;
    std::array<unsigned char, 4> first{};
    std::size_t got = 0;
    if (regular_file_size(existing, size) && size != 0) {
        got = stream_read(existing, 0, first.data(), first.size());
    }
    (void)close_stream(existing);
    if (size == 0 || starts_with(first.data(), got, "DDS ") ||
        starts_with(first.data(), got, "BM")) {
        return std::nullopt;
    }
    return fault_of(TransferFaultKind::NotAnImageToReplace, plan.image);
}

std::optional<TransferFault> check_guarded(const TransferPlan& plan) {
    struct Guarded {
        const std::string& name;
        FileRole role;
    };
    const std::string table_name = kTextureTableName;
    const std::vector<Guarded> guarded =
        decompiles(plan) ? std::vector<Guarded>{{plan.template_name, FileRole::Template},
                                                {plan.igb, FileRole::IgbFile},
                                                {table_name, FileRole::TextureTable}}
                         : std::vector<Guarded>{{plan.igb, FileRole::IgbFile}};
    for (const Guarded& file : guarded) {
        if (same_file(plan.image, file.name)) {
            TransferFault fault = fault_of(TransferFaultKind::SameFile, plan.image);
            fault.role = file.role;
            return fault;
        }
    }
    return decompiles(plan) ? check_replaces_an_image(plan) : std::nullopt;
}

std::optional<TransferFault> open_sources(const TransferPlan& plan, Prepared& prepared) {
    const std::vector<const std::string*> names =
        decompiles(plan) ? std::vector<const std::string*>{&plan.igb, &plan.template_name}
                         : std::vector<const std::string*>{&plan.image};
    prepared.sources.reserve(names.size());  // copies point into it
    for (const std::string* name : names) {
        prepared.sources.push_back({name, open_for_reading(*name)});
        Source& source = prepared.sources.back();
        if (!regular_file_size(source.stream, source.held)) {
            TransferFault fault =
                fault_of(TransferFaultKind::CouldNotOpen, *name, source.stream.error);
            fault.missing_template =
                name == &plan.template_name && path_kind(*name) == PathKind::Missing;
            fault.igb = plan.igb;
            return fault;
        }
    }
    return std::nullopt;
}

TransferFault refusal(const TransferPlan& plan, const Source& source, ImageMismatch mismatch,
                      const ImageHeader& header) {
    TransferFault fault = fault_of(TransferFaultKind::ImageRefused, *source.name);
    fault.template_refused = decompiles(plan);
    fault.igb = plan.igb;
    fault.mismatch = mismatch;
    fault.header = header;
    fault.expected = plan.expected;
    return fault;
}

// Reads the header of the template (Decompile) or the image (Compile) and checks it against
// the line; a real header also says where the data starts.
std::optional<TransferFault> read_header(const TransferPlan& plan, Source& source,
                                         Prepared& prepared) {
    std::array<unsigned char, kImageHeaderProbeBytes> probe{};
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.held, probe.size()));
    if (stream_read(source.stream, 0, probe.data(), wanted) != wanted) {
        return fault_of(TransferFaultKind::CouldNotRead, *source.name, source.stream.error);
    }
    prepared.header = read_image_header(probe.data(), wanted, source.held);
    if (prepared.header.type == ImageFileType::NotImage && source.held >= kImageTailBytes) {
        // Only a TGA file keeps its signature at its end.
        std::array<unsigned char, kImageTailBytes> tail{};
        if (stream_read(source.stream, source.held - tail.size(), tail.data(), tail.size()) !=
            tail.size()) {
            return fault_of(TransferFaultKind::CouldNotRead, *source.name, source.stream.error);
        }
        prepared.header =
            read_image_header(probe.data(), wanted, source.held, tail.data(), tail.size());
    }
    if (const std::optional<ImageMismatch> mismatch =
            check_image_header(prepared.header, plan.expected)) {
        return refusal(plan, source, *mismatch, prepared.header);
    }
    prepared.data_start = prepared.header.data_start;
    return std::nullopt;
}

// A BI_RGB BMP may use its fourth bytes as padding. When all of them are 0 it holds no
// alpha, and compiling it would make the texture wholly transparent.
std::optional<TransferFault> check_alpha_present(const TransferPlan& plan, Prepared& prepared) {
    if (decompiles(plan) || !prepared.header.alpha_unmarked) return std::nullopt;
    Source& image = prepared.sources[0];
    bool texels = false;
    bool alpha = false;
    for (const TextureBlock& block : plan.blocks) {
        texels = texels || block.count != 0;
        const bool read =
            scan_range(image.stream, prepared.data_start + block.image_offset, block.count,
                       [&](const unsigned char* bytes, std::size_t size, std::uint64_t at) {
                           // Texels start at the block's start, so alpha is where (at + i) % 4
                           // is 3.
                           for (std::size_t i = (3 - at % 4) % 4; i < size && !alpha; i += 4) {
                               alpha = bytes[i] != 0;
                           }
                           return !alpha;
                       });
        if (!read)
            return fault_of(TransferFaultKind::CouldNotRead, *image.name, image.stream.error);
    }
    if (!texels || alpha) return std::nullopt;
    return refusal(plan, image, ImageMismatch::NotBgraWithAlpha, prepared.header);
}

void list_copies(const TransferPlan& plan, Prepared& prepared) {
    if (decompiles(plan)) {
        Source& igb = prepared.sources[0];
        Source& template_file = prepared.sources[1];
        // The whole header, so that the image declares what the template declares.
        prepared.copies.push_back({&template_file, 0, 0, prepared.data_start, TexelOrder::Kept});
        for (const TextureBlock& block : plan.blocks) {
            prepared.copies.push_back({&igb, block.igb_offset,
                                       prepared.data_start + block.image_offset, block.count,
                                       block.order});
        }
    } else {
        Source& image = prepared.sources[0];
        for (const TextureBlock& block : plan.blocks) {
            prepared.copies.push_back({&image, prepared.data_start + block.image_offset,
                                       block.igb_offset, block.count, block.order});
        }
    }
}

bool lists_mipmaps(const TransferPlan& plan) {
    const TextureFormat format = plan.expected.format;
    return plan.direction == TransferDirection::Compile && plan.blocks.size() > 1 &&
           format != TextureFormat::Ps2 && format != TextureFormat::Ragb;
}

// Every source must hold the end of the furthest non-empty block read from it.
std::optional<TransferFault> check_lengths(const TransferPlan& plan, const Prepared& prepared) {
    for (const Source& source : prepared.sources) {
        std::uint64_t needed = 0;
        for (const Copy& copy : prepared.copies) {
            if (copy.source == &source && copy.count != 0) {
                needed = std::max(needed, copy.from + copy.count);
            }
        }
        if (source.held < needed) {
            TransferFault fault = fault_of(TransferFaultKind::TooShort, *source.name);
            fault.held = source.held;
            fault.needed = needed;
            fault.fewer_mipmaps =
                lists_mipmaps(plan) && source.held >= prepared.data_start + plan.blocks[0].count;
            fault.igb = plan.igb;
            return fault;
        }
    }
    return std::nullopt;
}

// The parts of the blocks that lie past the IGB file's end: only they need disk space,
// and the gaps before them stay holes, as they are never written.
std::vector<ByteRange> ranges_past(const Prepared& prepared, std::uint64_t old_length) {
    std::vector<ByteRange> ranges;
    for (const Copy& copy : prepared.copies) {
        const std::uint64_t end = copy.to + copy.count;
        if (copy.count != 0 && end > old_length) {
            ranges.push_back({std::max(copy.to, old_length), end});
        }
    }
    return ranges;
}

struct CopyRun {
    FileStream& target;
    CopyBuffer& buffer;
    OnInterrupt on_interrupt;
    std::uint64_t written = 0;  // bytes written into the target so far
};

std::optional<TransferFault> copy_all(const TransferPlan& plan, Prepared& prepared, CopyRun& run) {
    for (const Copy& copy : prepared.copies) {
        const CopyOutcome outcome =
            copy_block(copy.source->stream, copy.from, run.target, copy.to, copy.count, run.buffer,
                       copy.order, run.on_interrupt, run.written);
        switch (outcome) {
            case CopyOutcome::Copied:
                break;
            case CopyOutcome::ReadFailed:
                return fault_of(TransferFaultKind::CouldNotRead, *copy.source->name,
                                copy.source->stream.error);
            case CopyOutcome::WriteFailed:
                return fault_of(TransferFaultKind::CouldNotWrite, written_name(plan),
                                run.target.error);
            case CopyOutcome::Interrupted:
                return fault_of(TransferFaultKind::Interrupted, plan.image);
        }
    }
    return std::nullopt;
}

// Owns a new image while it is built beside its name: removed unless it was moved into place,
// whichever way the run leaves, an exception included.
struct ImageBeside {
    FileStream stream;
    std::string temp_name;
    bool placed = false;
    ~ImageBeside() {
        if (!placed) {
            (void)close_stream(stream);
            remove_file(temp_name);
        }
    }
};

// Owns the growth of the IGB file, or its creation: undone unless the patch completed.
struct IgbGrowth {
    FileStream& stream;
    const std::string& name;
    std::uint64_t old_length;
    bool created;
    bool grown = false;
    bool kept = false;
    bool cut_failed = false;
    void undo() {
        if (kept) return;
        kept = true;
        if (grown && !created && !set_length(stream, old_length)) cut_failed = true;
        (void)close_stream(stream);
        if (created) remove_file(name);  // it did not exist before this run
    }
    // After undo: whether the file still differs from what it was before the run, given
    // that `written` bytes had been patched. A file this run created is gone again.
    bool left_changed(std::uint64_t written) const {
        return !created && (written != 0 || cut_failed);
    }
    ~IgbGrowth() { undo(); }
};

// Marks a fault that came after the written file had changed.
void note_partly_written(std::optional<TransferFault>& fault, const TransferPlan& plan) {
    if (!fault) return;
    fault->igb = plan.igb;
    fault->image = plan.image;
    (decompiles(plan) ? fault->image_partly_written : fault->igb_partly_patched) = true;
}

// A new image built beside the target and moved onto it once complete; a failure or an
// interrupt leaves the old image as it was.
std::optional<TransferFault> build_beside(const TransferPlan& plan, Prepared& prepared,
                                          const std::string& target, CopyBuffer& buffer,
                                          bool& could_not_create) {
    ImageBeside image;
    image.stream = create_beside(target, image.temp_name);
    if (image.stream.failed) {
        could_not_create = true;
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, image.stream.error);
    }
    CopyRun run{image.stream, buffer, OnInterrupt::Stop};
    std::optional<TransferFault> fault = copy_all(plan, prepared, run);
    if (!fault && interrupt_arrived()) {
        fault = fault_of(TransferFaultKind::Interrupted, plan.image);
    }
    image.placed = finish_beside(image.stream, image.temp_name, target, !fault);
    if (!fault && !image.placed) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    image.placed = true;  // finish_beside removed it otherwise
    return fault;
}

// An image that other names share, or whose folder takes no new file, is rewritten in
// place: only once its final length is reserved, and then to the end, interrupts or not.
std::optional<TransferFault> rewrite_in_place(const TransferPlan& plan, Prepared& prepared,
                                              const std::string& target, CopyBuffer& buffer) {
    FileStream stream = open_existing_for_writing(target);
    std::uint64_t old_length = 0;
    if (!regular_file_size(stream, old_length)) {
        (void)close_stream(stream);
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    const std::uint64_t new_length = prepared.data_start + [&] {
        std::uint64_t end = 0;
        for (const TextureBlock& block : plan.blocks) {
            if (block.count != 0) end = std::max(end, block.image_offset + block.count);
        }
        return end;
    }();
    if (new_length > old_length &&
        !reserve_ranges(stream, old_length, {{old_length, new_length}})) {
        (void)set_length(stream, old_length);
        (void)close_stream(stream);
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image, stream.error);
    }
    CopyRun run{stream, buffer, OnInterrupt::Finish};
    std::optional<TransferFault> fault = copy_all(plan, prepared, run);
    if (fault && run.written == 0) {
        const bool cut = set_length(stream, old_length);  // the reserve is all that changed
        (void)close_stream(stream);
        if (!cut) note_partly_written(fault, plan);
        return fault;
    }
    if (!fault && !set_length(stream, new_length)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    if (!close_stream(stream) && !fault) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    note_partly_written(fault, plan);
    return fault;
}

std::optional<TransferFault> write_new_image(const TransferPlan& plan, Prepared& prepared,
                                             CopyBuffer& buffer) {
    // A symbolic link stays a link: the file it leads to is replaced.
    const std::string target = final_target(plan.image);
    const ImageReplacement way = image_replacement(target);
    if (way == ImageReplacement::Refused) {
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    hold_interrupts();  // the first write is next
    if (way == ImageReplacement::Direct) {
        FileStream device = open_existing_for_writing(target);
        CopyRun run{device, buffer, OnInterrupt::Stop};
        std::optional<TransferFault> fault =
            device.failed ? fault_of(TransferFaultKind::CouldNotWrite, plan.image, device.error)
                          : copy_all(plan, prepared, run);
        if (!close_stream(device) && !fault) {
            fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image);
        }
        return fault;
    }
    if (way == ImageReplacement::InPlace) {
        return rewrite_in_place(plan, prepared, target, buffer);
    }
    bool could_not_create = false;
    std::optional<TransferFault> fault =
        build_beside(plan, prepared, target, buffer, could_not_create);
    if (could_not_create && path_kind(target) == PathKind::Regular) {
        return rewrite_in_place(plan, prepared, target, buffer);  // no room for a new name
    }
    return fault;
}

// Which of the 256 palette entries a block of index bytes uses.
using UsedEntries = std::array<bool, 256>;
bool read_used_entries(FileStream& stream, std::uint64_t from, std::uint64_t count,
                       UsedEntries& used) {
    return scan_range(stream, from, count,
                      [&](const unsigned char* bytes, std::size_t size, std::uint64_t) {
                          for (std::size_t i = 0; i < size; ++i) used[bytes[i]] = true;
                          return true;
                      });
}

// Whether every used entry is opaque; alpha is byte 3 of each 4-byte entry.
bool used_all_opaque(const unsigned char* palette, const UsedEntries& used) {
    for (std::size_t entry = 0; entry < used.size(); ++entry) {
        if (used[entry] && palette[4 * entry + 3] != kOpaque) return false;
    }
    return true;
}

// An editor that opens a palettized DDS as an indexed image keeps no palette alpha, and
// saves the colours it uses opaque. Worth a warning when the texels the IGB had used other
// alpha values. Unused padding entries may keep any alpha, so only used ones are judged.
bool palette_alpha_dropped(const TransferPlan& plan, Prepared& prepared, FileStream& igb,
                           std::uint64_t igb_length) {
    if (plan.expected.format != TextureFormat::Ps2 || plan.blocks.size() < 2) {
        return false;
    }
    const TextureBlock& palette = plan.blocks[0];
    const TextureBlock& indices = plan.blocks[1];
    if (igb_length < palette.igb_offset + kPaletteBytes || igb_length <= indices.igb_offset) {
        return false;
    }
    FileStream& image = prepared.sources[0].stream;
    std::array<unsigned char, kPaletteBytes> image_palette{};
    std::array<unsigned char, kPaletteBytes> igb_palette{};
    UsedEntries image_used{};
    UsedEntries igb_used{};
    const std::uint64_t igb_indices = std::min(indices.count, igb_length - indices.igb_offset);
    return stream_read(image, prepared.data_start + palette.image_offset, image_palette.data(),
                       kPaletteBytes) == kPaletteBytes &&
           read_used_entries(image, prepared.data_start + indices.image_offset, indices.count,
                             image_used) &&
           used_all_opaque(image_palette.data(), image_used) &&
           stream_read(igb, palette.igb_offset, igb_palette.data(), kPaletteBytes) ==
               kPaletteBytes &&
           read_used_entries(igb, indices.igb_offset, igb_indices, igb_used) &&
           !used_all_opaque(igb_palette.data(), igb_used);
}

// The IGB is grown before the first byte is patched, so a full disk or a file-size limit is
// met while nothing has been written yet. The patch then runs to its end, interrupts or not.
std::optional<TransferFault> patch_igb(const TransferPlan& plan, Prepared& prepared,
                                       CopyBuffer& buffer, bool& alpha_dropped) {
    const PathKind kind = path_kind(plan.igb);
    if (kind == PathKind::Other) {
        return fault_of(TransferFaultKind::CouldNotOpen, plan.igb);
    }
    const bool created = kind == PathKind::Missing;
    hold_interrupts();  // creating the IGB file is a write
    FileStream target = created ? create_for_patching(plan.igb) : open_for_patching(plan.igb);
    std::uint64_t old_length = 0;
    if (!regular_file_size(target, old_length)) {
        const int error = target.error;
        (void)close_stream(target);
        if (created && !target.failed) remove_file(plan.igb);
        // A file that opens for reading but not for patching is read-only, not missing.
        FileStream reading = created ? FileStream{} : open_for_reading(plan.igb);
        const bool readable = !reading.failed;
        (void)close_stream(reading);
        return fault_of(
            readable ? TransferFaultKind::CouldNotWrite : TransferFaultKind::CouldNotOpen, plan.igb,
            error);
    }
    IgbGrowth growth{target, plan.igb, old_length, created};
    alpha_dropped = palette_alpha_dropped(plan, prepared, target, old_length);
    const std::vector<ByteRange> ranges = ranges_past(prepared, old_length);
    growth.grown = !ranges.empty();
    if (growth.grown && !reserve_ranges(target, old_length, ranges)) {
        const int error = target.error;
        growth.undo();
        std::optional<TransferFault> fault =
            fault_of(TransferFaultKind::CouldNotWrite, plan.igb, error);
        if (growth.left_changed(0)) note_partly_written(fault, plan);
        return fault;
    }
    CopyRun run{target, buffer, OnInterrupt::Finish};
    std::optional<TransferFault> fault = copy_all(plan, prepared, run);
    if (!fault) {
        growth.kept = true;
        if (!close_stream(target)) {
            fault = fault_of(TransferFaultKind::CouldNotWrite, plan.igb);
            note_partly_written(fault, plan);
        }
        return fault;
    }
    growth.undo();
    if (growth.left_changed(run.written)) {
        note_partly_written(fault, plan);
    }
    return fault;
}

std::optional<TransferFault> prepare(const TransferPlan& plan, Prepared& prepared) {
    std::optional<TransferFault> fault = check_guarded(plan);
    if (!fault) {
        fault = open_sources(plan, prepared);
    }
    if (!fault) {
        fault = read_header(plan, prepared.sources.back(), prepared);
    }
    if (!fault) {
        list_copies(plan, prepared);
        fault = check_lengths(plan, prepared);
    }
    if (!fault) {
        fault = check_alpha_present(plan, prepared);
    }
    return fault;
}

}  // namespace

TransferOutcome run_transfer(const TransferPlan& plan) {
    TransferOutcome outcome;
    Prepared prepared;
    outcome.fault = prepare(plan, prepared);
    if (!outcome.fault) {
        CopyBuffer buffer;  // before the first write, so memory cannot run out halfway
        outcome.fault = decompiles(plan)
                            ? write_new_image(plan, prepared, buffer)
                            : patch_igb(plan, prepared, buffer, outcome.palette_alpha_dropped);
    }
    for (Source& source : prepared.sources) {
        (void)close_stream(source.stream);
    }
    return outcome;
}
