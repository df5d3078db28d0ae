#include <algorithm>
#include <cctype>
#include <utility>

#include "formats/image_check.h"
#include "formats/png_file.h"
#include "formats/png_texels.h"
#include "formats/uncompressed_texels.h"
#include "transfer/igb_bytes.h"
#include "transfer/image_route.h"
#include "transfer/png.h"
#include "transfer/run_transfer.h"

namespace {

// Relies on the order of the plan's blocks: for a palettized texture read[0] is the palette and
// read[1] the indices. The uncompressed case moves read[0] out, so the caller must not use the
// blocks again.
RgbaImage picture_of(const TextureEntry& entry, std::vector<std::vector<unsigned char>>& read) {
    const std::uint32_t width = entry.widths[0];
    const std::uint32_t height = entry.heights[0];
    switch (traits_of(entry.format).codec) {
        case PictureCodec::Palettized:
            return ps2_picture(width, height, PaletteTexture{read[0], read[1]});
        case PictureCodec::Uncompressed:
            return uncompressed_picture(entry.format, width, height, std::move(read[0]));
        case PictureCodec::Blocks:
            break;
    }
    return dxt_picture(entry.format, width, height, read[0]);
}

// A Decompile to PNG: the picture is made from the blocks that the engine checked the IGB
// file to hold, and the image is the PNG, whole, from its first byte.
class PngDecompileRoute final : public ImageRoute {
public:
    explicit PngDecompileRoute(const TextureEntry& entry) : entry_(entry) {}
    [[nodiscard]] std::optional<TransferFault> check_replaced(
        const TransferPlan& plan) const override {
        return check_image_type(plan, ImageType::Png);
    }
    [[nodiscard]] std::optional<TransferFault> read_header(const TransferPlan&,
                                                           CheckedTransfer&) override {
        return std::nullopt;  // no template: the PNG is made whole
    }
    void list_copies(const TransferPlan& plan, CheckedTransfer& checked) override {
        list_block_copies(plan, checked);  // what is read, so that its length is checked
    }
    [[nodiscard]] std::optional<TransferFault> prepare(const TransferPlan& plan,
                                                       CheckedTransfer& checked) override;

private:
    const TextureEntry& entry_;
    // Owns the bytes that checked.copies point at, so it must stay unchanged until the engine has
    // written them.
    std::optional<PngBytes> png_;
};

std::optional<TransferFault> PngDecompileRoute::prepare(const TransferPlan& plan,
                                                        CheckedTransfer& checked) {
    // Tested before any block is read, so a size that no PNG can have costs no reading or
    // decoding.
    if (!fits_a_png(entry_.widths[0], entry_.heights[0])) {
        TransferFault fault = fault_of(TransferFaultKind::TooLargeForPng, plan.image);
        fault.igb = plan.igb;
        return fault;
    }
    std::vector<std::vector<unsigned char>> read(plan.blocks.size());
    for (std::size_t i = 0; i < plan.blocks.size(); ++i) {
        if (!read_igb_block(checked.igb.stream, checked.igb.size, plan.blocks[i], read[i])) {
            return fault_of(TransferFaultKind::CouldNotRead, plan.igb, checked.igb.stream.error);
        }
    }
    RgbaImage picture = picture_of(entry_, read);
    // Frees the raw blocks before the encoding starts, which lowers the peak of memory for a large
    // texture.
    std::vector<std::vector<unsigned char>>().swap(read);  // the picture holds them now
    png_.emplace(png_bytes(std::move(picture)));
    // Replaces the block copies from list_copies, which have served the length check by now. The
    // PNG lies in two pieces: with in_place 1000 and 24 bytes in rest, the second piece goes to
    // bytes 1000 to 1023 of the image.
    checked.copies = {memory_copy(png_->memory.data(), 0, png_->in_place),
                      memory_copy(png_->rest.data(), png_->in_place, png_->rest.size())};
    return std::nullopt;
}

}  // namespace

bool names_a_png(const std::string& image) {
    constexpr std::size_t kLength = 4;
    // Without this test the subtraction below would wrap round for a name shorter than four
    // characters.
    if (image.size() < kLength) return false;
    std::string end = image.substr(image.size() - kLength);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".png";
}

// Sets unreadable only for a file that opened and then failed; one that does not open just gives
// false.
bool holds_a_png(const std::string& image, std::optional<TransferFault>& unreadable) {
    FileStream stream = open_for_reading(image);
    const bool opened = !stream.failed;
    std::uint64_t size = 0;
    unsigned char first[8] = {};
    const std::size_t got =
        regular_file_size(stream, size) ? stream_read(stream, 0, first, sizeof first) : 0;
    if (opened && stream.failed) {
        unreadable = fault_of(TransferFaultKind::CouldNotRead, image, stream.error);
    }
    (void)close_stream(stream);
    return has_png_signature(first, got);
}

TransferOutcome decompile_png(const TextureEntry& entry, const std::string& igb,
                              const std::string& image, const WaitNotice& waiting) {
    TransferPlan plan = decompile_plan(igb, image, "", expectation_of(entry));
    plan.waiting = waiting;
    plan.blocks = texture_blocks(entry, RunMode::Decompile);  // what the PNG is made from
    PngDecompileRoute route(entry);
    return run_transfer(plan, route);
}
