#include <algorithm>
#include <utility>

#include "formats/dxt_levels.h"
#include "formats/image_check.h"
#include "formats/mipmap_chain.h"
#include "formats/mipmap_halve.h"
#include "formats/mipmap_resize.h"
#include "formats/png_file.h"
#include "formats/png_texels.h"
#include "formats/uncompressed_texels.h"
#include "transfer/argb.h"
#include "transfer/igb_bytes.h"
#include "transfer/image_route.h"
#include "transfer/png.h"
#include "transfer/ps2.h"
#include "transfer/run_transfer.h"
#include "transfer/stream_source.h"

namespace {

// The IGB file as it is now, where a Compile reads what the picture leaves as it was. A
// file that this run creates holds nothing yet.
struct CurrentIgb {
    FileStream* stream = nullptr;
    std::uint64_t size = 0;
};

// The bytes that a Compile writes, each block at its place in the IGB file, in order.
struct Writes {
    std::vector<std::uint64_t> igb_offsets;
    std::vector<std::vector<unsigned char>> bytes;
    void add(std::uint64_t igb_offset, std::vector<unsigned char> block_bytes) {
        igb_offsets.push_back(igb_offset);
        bytes.push_back(std::move(block_bytes));
    }
};

bool read_current(const CurrentIgb& igb, const TextureBlock& block,
                  std::vector<unsigned char>& bytes) {
    if (igb.stream == nullptr) {
        bytes.assign(static_cast<std::size_t>(block.count), 0);
        return true;
    }
    return read_igb_block(*igb.stream, igb.size, block, bytes);
}

// The texels of level 0 that differ from the decode of its current blocks, decoded a row of
// tiles at a time, so that the old picture is never held whole beside the new one.
ChangedTexels changed_from_blocks(TextureFormat format, const RgbaImage& level0,
                                  const std::vector<unsigned char>& blocks) {
    const std::uint32_t width = level0.width;
    ChangedTexels changed{width, level0.height, {}};
    changed.flags.reserve(std::size_t{width} * level0.height);
    const auto strip_bytes = static_cast<std::size_t>(dxt_level_size(width, 4, format));
    for (std::uint32_t y = 0; y < level0.height; y += 4) {
        const std::uint32_t rows = std::min<std::uint32_t>(4, level0.height - y);
        const auto from = blocks.begin() + static_cast<std::ptrdiff_t>(y / 4 * strip_bytes);
        const RgbaImage before = dxt_picture(
            format, width, rows,
            std::vector<unsigned char>(from, from + static_cast<std::ptrdiff_t>(strip_bytes)));
        const auto texels = level0.texels.begin() + std::ptrdiff_t{4} * width * y;
        const RgbaImage now{
            width, rows,
            std::vector<unsigned char>(texels, texels + std::ptrdiff_t{4} * width * rows)};
        const ChangedTexels strip = changed_texels(now, before);
        changed.flags.insert(changed.flags.end(), strip.flags.begin(), strip.flags.end());
    }
    return changed;
}

// Level 0 from the picture, and each further level resized from a larger one that is made
// already. A block of a further level is encoded again only where the edit of level 0 can
// reach it through the resizes; every other block keeps its bytes.
bool compile_dxt_levels(const TextureEntry& entry, const RgbaImage& level0, const CurrentIgb& igb,
                        Writes& writes) {
    std::vector<RgbaImage> below;  // the further levels' pictures
    const auto picture = [&](std::size_t k) -> const RgbaImage& {
        return k == 0 ? level0 : below[k - 1];
    };
    std::vector<LevelSize> sizes;
    std::vector<ChangedTexels> changes;
    for (std::size_t k = 0; k < entry.offsets.size(); ++k) {
        const std::uint32_t width = entry.widths[k];
        const std::uint32_t height = entry.heights[k];
        const TextureBlock place{entry.offsets[k], 0, dxt_level_size(width, height, entry.format)};
        std::vector<unsigned char> blocks;
        if (!read_current(igb, place, blocks)) return false;
        bool kept = false;
        if (k == 0) {
            changes.push_back(igb.stream == nullptr
                                  ? changed_texels(level0, RgbaImage{})
                                  : changed_from_blocks(entry.format, level0, blocks));
            kept = encode_dxt_level(entry.format, level0, blocks);
            if (kept) break;  // an untouched picture leaves every level as it is
        } else {
            const std::size_t source = source_level(sizes, width, height);
            const RgbaImage& larger = picture(source);
            const bool halving = 2 * std::uint64_t{width} == larger.width &&
                                 2 * std::uint64_t{height} == larger.height;
            below.push_back(halving ? halved(larger) : resized(larger, width, height));
            changes.push_back(changed_below(changes[source], width, height));
            const std::vector<bool> tiles = changed_tiles(changes.back());
            kept = encode_dxt_level(entry.format, below.back(), blocks, &tiles);
        }
        sizes.push_back({width, height});
        if (!kept) {
            blocks.resize(static_cast<std::size_t>(place.count));  // the line's level size
            writes.add(place.igb_offset, std::move(blocks));
        }
    }
    return true;
}

// The palette where its entries changed, then every index.
bool compile_ps2_texels(const TextureEntry& entry, const RgbaImage& picture, const CurrentIgb& igb,
                        Writes& writes, RouteWarnings& warnings) {
    const std::vector<TextureBlock> blocks = ps2_blocks(entry);
    PaletteTexture texture;
    if (!read_current(igb, blocks[0], texture.palette) ||
        !read_current(igb, blocks[1], texture.indices)) {
        return false;
    }
    const std::vector<unsigned char> old_palette = texture.palette;
    const PaletteShortfall shortfall = map_onto_palette(picture, texture);
    warnings.colours_not_held = shortfall.colours;
    warnings.texels_nearest = shortfall.texels;
    constexpr std::size_t kEntryBytes = 4;
    for (std::size_t first = 0; first < old_palette.size(); first += kEntryBytes) {
        std::size_t end = first;
        while (end < old_palette.size() &&
               !std::equal(&old_palette[end], &old_palette[end] + kEntryBytes,
                           &texture.palette[end])) {
            end += kEntryBytes;
        }
        if (end == first) continue;
        writes.add(blocks[0].igb_offset + first,
                   std::vector<unsigned char>(&texture.palette[first], &texture.palette[0] + end));
        first = end - kEntryBytes;
    }
    writes.add(blocks[1].igb_offset, std::move(texture.indices));
    return true;
}

// The picture becomes the texels in its own memory, once the old ones have been compared.
bool compile_uncompressed_texels(const TextureEntry& entry, RgbaImage& picture,
                                 const CurrentIgb& igb, Writes& writes, RouteWarnings& warnings) {
    const TextureBlock place = argb_blocks(entry)[0];
    {
        std::vector<unsigned char> old_bytes;
        if (!read_current(igb, place, old_bytes)) return false;
        warnings.transparent_colours_dropped =
            transparent_colours_dropped(entry.format, picture, old_bytes);
    }
    warnings.alpha_dropped = texel_layout(entry.format).alpha < 0 && !opaque(picture);
    writes.add(place.igb_offset, uncompressed_bytes(entry.format, std::move(picture)));
    return true;
}

// The picture, once its header has shown the line's size.
std::optional<TransferFault> read_picture(const TransferPlan& plan, CheckedTransfer& checked,
                                          RgbaImage& picture) {
    Source& image = checked.header_file;
    // A read that failed is the disk's fault, not the file's.
    const auto unreadable = [&] {
        return image.stream.failed
                   ? fault_of(TransferFaultKind::CouldNotRead, plan.image, image.stream.error)
                   : fault_of(TransferFaultKind::DamagedPng, plan.image);
    };
    StreamSource file(image.stream, image.size);
    const std::optional<PngSize> size = read_png_size(file);
    if (!size) return unreadable();
    if (size->width != plan.expected.width || size->height != plan.expected.height) {
        TransferFault fault = refusal(plan, image, ImageMismatch::WrongPngSize, ImageHeader{});
        fault.png_size = *size;
        return fault;
    }
    std::optional<RgbaImage> read = read_png(file, *size);
    if (!read) return unreadable();
    picture = std::move(*read);
    return std::nullopt;
}

// A Compile from PNG: once the engine has checked that the IGB file holds every block the
// line may write, the picture is read and checked, and only the bytes that differ from
// what it leaves as it was are written.
class PngCompileRoute final : public ImageRoute {
public:
    explicit PngCompileRoute(const TextureEntry& entry) : entry_(entry) {}
    [[nodiscard]] std::optional<TransferFault> check_replaced(const TransferPlan&) const override {
        return std::nullopt;  // a Compile replaces no image
    }
    [[nodiscard]] std::optional<TransferFault> read_header(const TransferPlan&,
                                                           CheckedTransfer&) override {
        return std::nullopt;  // the picture's own header is read once the lengths hold
    }
    void list_copies(const TransferPlan&, CheckedTransfer&) override {}  // made in prepare
    [[nodiscard]] std::optional<TransferFault> prepare(const TransferPlan& plan,
                                                       CheckedTransfer& checked) override;

private:
    const TextureEntry& entry_;
    Writes writes_;
};

std::optional<TransferFault> PngCompileRoute::prepare(const TransferPlan& plan,
                                                      CheckedTransfer& checked) {
    RgbaImage picture;
    if (std::optional<TransferFault> fault = read_picture(plan, checked, picture)) return fault;
    // Only a file that this run creates holds nothing yet: one that cannot be read is a fault.
    CurrentIgb current;
    if (!checked.patch_target.failed) {
        if (!regular_file_size(checked.patch_target, current.size)) {
            return fault_of(TransferFaultKind::CouldNotRead, plan.igb, checked.patch_target.error);
        }
        current.stream = &checked.patch_target;
    }
    bool read = false;
    switch (traits_of(entry_.format).codec) {
        case PictureCodec::Palettized:
            read = compile_ps2_texels(entry_, picture, current, writes_, warnings);
            break;
        case PictureCodec::Uncompressed:
            read = compile_uncompressed_texels(entry_, picture, current, writes_, warnings);
            break;
        case PictureCodec::Blocks:
            read = compile_dxt_levels(entry_, picture, current, writes_);
            break;
    }
    if (!read) {
        return fault_of(TransferFaultKind::CouldNotRead, plan.igb, checked.patch_target.error);
    }
    for (std::size_t i = 0; i < writes_.bytes.size(); ++i) {
        const std::vector<unsigned char>& bytes = writes_.bytes[i];
        checked.copies.push_back(memory_copy(bytes.data(), writes_.igb_offsets[i], bytes.size()));
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<ImageRoute> png_compile_route(const TextureEntry& entry, TransferPlan& plan) {
    plan.blocks = texture_blocks(entry);  // for the IGB file's length, before any write
    return std::make_unique<PngCompileRoute>(entry);
}
