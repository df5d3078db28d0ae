#include <algorithm>
#include <array>

#include "table/texture_table.h"
#include "transfer/finish_beside.h"
#include "transfer/transfer_plan.h"

namespace {

constexpr std::uint64_t kPaletteBytes = 1024;
constexpr unsigned char kOpaque = 255;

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

bool decompiles(const TransferPlan& plan) { return plan.direction == TransferDirection::Decompile; }

const std::string& written_name(const TransferPlan& plan) {
    return decompiles(plan) ? plan.image : plan.igb;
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
    return std::nullopt;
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
            return fault_of(TransferFaultKind::CouldNotOpen, *name);
        }
    }
    return std::nullopt;
}

// Reads the header of the template (Decompile) or the image (Compile) and checks it against
// the line; a real header also says where the data starts.
std::optional<TransferFault> read_header(const TransferPlan& plan, Source& source,
                                         Prepared& prepared) {
    std::array<unsigned char, kImageHeaderProbeBytes> probe{};
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.held, probe.size()));
    if (stream_read(source.stream, 0, probe.data(), wanted) != wanted) {
        return fault_of(TransferFaultKind::CouldNotRead, *source.name);
    }
    prepared.header = read_image_header(probe.data(), wanted, source.held);
    if (const std::optional<ImageMismatch> mismatch =
            check_image_header(prepared.header, plan.expected)) {
        TransferFault fault = fault_of(TransferFaultKind::ImageRefused, *source.name);
        fault.template_refused = decompiles(plan);
        fault.igb = plan.igb;
        fault.mismatch = *mismatch;
        fault.header = prepared.header;
        fault.expected = plan.expected;
        return fault;
    }
    const bool real = prepared.header.type != ImageFileType::Unknown;
    prepared.data_start = real ? prepared.header.data_start : plan.usual_data_start;
    return std::nullopt;
}

void list_copies(const TransferPlan& plan, Prepared& prepared) {
    if (decompiles(plan)) {
        Source& igb = prepared.sources[0];
        Source& template_file = prepared.sources[1];
        // The whole header, so that the image declares what the template declares.
        prepared.copies.push_back(
            {&template_file, 0, 0, prepared.data_start, TexelOrder::Kept});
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
            fault.fewer_mipmaps = lists_mipmaps(plan) &&
                                  source.held >= prepared.data_start + plan.blocks[0].count;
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

std::optional<TransferFault> copy_all(const TransferPlan& plan, Prepared& prepared,
                                      FileStream& target) {
    for (const Copy& copy : prepared.copies) {
        switch (copy_block(copy.source->stream, copy.from, target, copy.to, copy.count,
                           copy.order)) {
            case CopyOutcome::Copied:
                break;
            case CopyOutcome::ReadFailed:
                return fault_of(TransferFaultKind::CouldNotRead, *copy.source->name);
            case CopyOutcome::WriteFailed:
                return fault_of(TransferFaultKind::CouldNotWrite, written_name(plan));
        }
    }
    return std::nullopt;
}

// A device or a pipe is written directly; anything else is built beside the image name and
// moved onto it only once complete, so a failure never costs the old image.
std::optional<TransferFault> write_new_image(const TransferPlan& plan, Prepared& prepared) {
    const bool direct = path_kind(plan.image) == PathKind::Other;
    std::string temp_name;
    FileStream target = direct ? open_existing_for_writing(plan.image)
                               : create_beside(plan.image, temp_name);
    if (target.failed) {
        return fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    std::optional<TransferFault> fault = copy_all(plan, prepared, target);
    const bool finished = direct ? close_stream(target)
                                 : finish_beside(target, temp_name, plan.image, !fault);
    if (!fault && !finished) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.image);
    }
    return fault;
}

// Alpha is byte 3 of every 4-byte palette entry.
bool every_alpha_opaque(const unsigned char* palette) {
    for (std::size_t i = 3; i < kPaletteBytes; i += 4) {
        if (palette[i] != kOpaque) return false;
    }
    return true;
}

// An editor that opens a palettized DDS as an indexed image keeps no palette alpha, and
// saves every entry opaque. Worth a warning when the IGB's palette had other values.
bool palette_alpha_dropped(const TransferPlan& plan, Prepared& prepared, FileStream& igb,
                           std::uint64_t igb_length) {
    if (plan.expected.format != TextureFormat::Ps2 || plan.blocks.empty() ||
        prepared.header.type == ImageFileType::Unknown) {
        return false;
    }
    const TextureBlock& palette = plan.blocks[0];
    if (igb_length < palette.igb_offset + kPaletteBytes) {
        return false;
    }
    std::array<unsigned char, kPaletteBytes> image_palette{};
    std::array<unsigned char, kPaletteBytes> igb_palette{};
    return stream_read(prepared.sources[0].stream, prepared.data_start + palette.image_offset,
                       image_palette.data(), kPaletteBytes) == kPaletteBytes &&
           every_alpha_opaque(image_palette.data()) &&
           stream_read(igb, palette.igb_offset, igb_palette.data(), kPaletteBytes) ==
               kPaletteBytes &&
           !every_alpha_opaque(igb_palette.data());
}

// The IGB is grown to its final length before the first byte is patched, so a full disk or
// a file-size limit is met while nothing has been written yet.
std::optional<TransferFault> patch_igb(const TransferPlan& plan, Prepared& prepared,
                                       bool& alpha_dropped) {
    const PathKind kind = path_kind(plan.igb);
    if (kind == PathKind::Other) {
        return fault_of(TransferFaultKind::CouldNotOpen, plan.igb);
    }
    const bool created = kind == PathKind::Missing;
    FileStream target = created ? create_for_patching(plan.igb) : open_for_patching(plan.igb);
    std::uint64_t old_length = 0;
    if (!regular_file_size(target, old_length)) {
        (void)close_stream(target);
        return fault_of(TransferFaultKind::CouldNotOpen, plan.igb);
    }
    alpha_dropped = palette_alpha_dropped(plan, prepared, target, old_length);
    const std::vector<ByteRange> growth = ranges_past(prepared, old_length);
    const bool grows = !growth.empty();
    std::optional<TransferFault> fault;
    if (grows && !reserve_ranges(target, old_length, growth)) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.igb);
    }
    if (!fault) {
        fault = copy_all(plan, prepared, target);
    }
    if (fault && grows) {
        (void)set_length(target, old_length);  // at least the length is as it was
    }
    const bool closed = close_stream(target);
    if (!fault && !closed) {
        fault = fault_of(TransferFaultKind::CouldNotWrite, plan.igb);
    }
    if (fault && created) {
        remove_file(plan.igb);  // it did not exist before this run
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
    return fault;
}

}  // namespace

TransferOutcome run_transfer(const TransferPlan& plan) {
    TransferOutcome outcome;
    Prepared prepared;
    outcome.fault = prepare(plan, prepared);
    if (!outcome.fault) {
        outcome.fault = decompiles(plan)
                            ? write_new_image(plan, prepared)
                            : patch_igb(plan, prepared, outcome.palette_alpha_dropped);
    }
    for (Source& source : prepared.sources) {
        (void)close_stream(source.stream);
    }
    return outcome;
}
