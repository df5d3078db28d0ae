/*
 * Checks the header of a DDS or BMP file against the plan, then lists the copies that move its
 * blocks. The order of calls matters: read_header sets data_start and, for a mipmap chain, the
 * header words that list_copies points at. The format's own check, if the route was given one,
 * runs in prepare.
 */
#include "transfer/byte_route.h"

#include <array>

#include "formats/dds_layout.h"
#include "formats/image_signature.h"
#include "formats/little_endian.h"

namespace {

// The template's flags and caps, with the mipmap count that a whole chain's DDS file needs.
void declare_mipmaps(const unsigned char* header, std::uint32_t levels, CheckedTransfer& checked) {
    constexpr std::uint32_t kComplexCaps = 0x8;
    constexpr std::uint32_t kMipmapCaps = 0x400000;
    unsigned char* words = checked.mipmap_words.data();
    // Set by OR, so whatever else the template declares in its flags and caps is kept. The three
    // words lie in the order in which list_copies takes them: flags, count, caps.
    put_le32(words, le32(header + dds::kFlagsAt) | dds::kMipmapCountFlag);
    put_le32(words + 4, levels);
    put_le32(words + 8, le32(header + dds::kCapsAt) | kComplexCaps | kMipmapCaps);
}

}  // namespace

std::optional<TransferFault> ByteRoute::check_replaced(const TransferPlan& plan) const {
    return check_image_type(
        plan, exchanged_as_bmp(plan.expected.format) ? ImageType::Bmp : ImageType::Dds);
}

// The template (Decompile) is opened here, as only this route takes its header from one.
std::optional<TransferFault> ByteRoute::read_header(const TransferPlan& plan,
                                                    CheckedTransfer& checked) {
    // A Compile must come here with its image already open in header_file, as nothing below opens
    // it.
    Source& source = checked.header_file;
    if (plan.mode == RunMode::Decompile) {
        if (std::optional<TransferFault> fault = open_source(plan, plan.template_name, source)) {
            return fault;
        }
    }
    std::array<unsigned char, kImageHeaderProbeBytes> probe{};
    // A file shorter than the probe is asked only for the bytes it has, so that its shortness is
    // judged as a header and not reported as a failed read.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(source.size, probe.size()));
    if (stream_read(source.stream, 0, probe.data(), wanted) != wanted) {
        return fault_of(TransferFaultKind::CouldNotRead, *source.name, source.stream.error);
    }
    checked.header = read_image_header(probe.data(), wanted, source.size);
    // The size test also keeps the tail's position, size minus tail length, from wrapping below
    // zero.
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
    // The words are built while the probe still holds the header, and are stored in `checked`
    // because their copies are carried out after this function has returned.
    if (plan.mipmap_levels > 1) declare_mipmaps(probe.data(), plan.mipmap_levels, checked);
    return std::nullopt;
}

void ByteRoute::list_copies(const TransferPlan& plan, CheckedTransfer& checked) {
    if (plan.mode == RunMode::Decompile) {
        // The whole header, so that the image declares what the template declares.
        checked.copies.push_back(file_copy(checked.header_file, 0, 0, checked.data_start));
        // These must follow the header's copy: copies run in order, so the three words overwrite
        // what the template declared. The other way round, the template's own values would win.
        if (plan.mipmap_levels > 1) {
            const unsigned char* words = checked.mipmap_words.data();
            for (const std::size_t at : {dds::kFlagsAt, dds::kMipmapCountAt, dds::kCapsAt}) {
                checked.copies.push_back(memory_copy(words, at, 4));
                words += 4;
            }
        }
    }
    list_block_copies(plan, checked);
}

std::optional<TransferFault> ByteRoute::prepare(const TransferPlan& plan,
                                                CheckedTransfer& checked) {
    // A route without a check of its own passes.
    return own_check_ == nullptr ? std::nullopt : own_check_(plan, checked, warnings);
}
