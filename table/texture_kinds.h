#pragma once

#include <array>
#include <cstddef>

// Every fact about a texture kind, one row each. The row lives here, in the lowest folder
// that reads any of it (a Texmonger.cfg line's keyword and fields), so that the layers above
// (templates, images, transfers, messages) read the same row instead of asking the kind.

// The codes follow the configuration keywords' table, not their names: Dxt5 is 3, Ps2 is 2.
// Bgra (5) holds B, G, R, A texels as PC IGB files' pixel format 7 does, Bgr (6) B, G, R
// texels as their format 5.
enum class TextureFormat : int {
    Dxt1 = 0,
    Dxt3 = 1,
    Ps2 = 2,
    Dxt5 = 3,
    Ragb = 4,
    Bgra = 5,
    Bgr = 6
};
static_assert(static_cast<int>(TextureFormat::Dxt1) == 0 &&
                  static_cast<int>(TextureFormat::Dxt3) == 1 &&
                  static_cast<int>(TextureFormat::Ps2) == 2 &&
                  static_cast<int>(TextureFormat::Dxt5) == 3 &&
                  static_cast<int>(TextureFormat::Ragb) == 4 &&
                  static_cast<int>(TextureFormat::Bgra) == 5 &&
                  static_cast<int>(TextureFormat::Bgr) == 6,
              "the codes are fixed: stored files and scripts know them");
// The highest code: the table below has one row for each code up to it.
constexpr TextureFormat kLastKind = TextureFormat::Bgr;
constexpr std::size_t kKindCount = static_cast<std::size_t>(kLastKind) + 1;

// The kinds of DDS data a header can declare, as far as a line can take them.
enum class DdsKind {
    None,        // not a DDS file, or a kind exchanged as BMP (ragb, bgra, bgr)
    Dxt1,        // also DXGI BC1
    Dxt3,        // also DXGI BC2
    Dxt5,        // also DXGI BC3
    Palettized,  // 8-bit indices behind a 256-entry palette
    Other,       // anything else: no line takes it
};

// How a line lists its fields after the image name.
enum class FieldList {
    Triples,  // width height offset, once per mipmap level (one triple for a kind without)
    Ps2,      // width height palette_offset texture_offset
};

// Which image file a kind's texture is exchanged as, and so which template header it gets.
enum class ImageKind {
    BlockDds,       // a DDS file of 4 x 4 blocks, with a FourCC
    PalettizedDds,  // an 8-bit palettized DDS file
    Bmp,            // a BMP file of whole texels
};

// Which IGB blocks a line moves, and so which transfer moves them.
enum class BlockMover {
    Dxt,   // one block per mipmap level
    Ps2,   // the palette, then the indices
    Argb,  // one block of 4-byte texels
    Bgr,   // one block of 3-byte texels
};

// How a PNG's picture is made from the texture's bytes, and back.
enum class PictureCodec {
    Blocks,        // DXT blocks, decoded and encoded
    Palettized,    // indices into a palette of the nearest colours
    Uncompressed,  // whole texels, their channels moved as `channels` says
};

// Where each channel stands in a stored texel, as a byte index; -1: the texel has none.
struct TexelChannels {
    int red;
    int green;
    int blue;
    int alpha;
};

struct FormatTraits {
    TextureFormat format;
    const char* keyword;        // in a Texmonger.cfg line, in lower case
    const char* upper_keyword;  // the same, in upper case
    FieldList fields;
    bool has_levels;              // a line lists mipmap levels, one triple each
    const char* template_suffix;  // after the width and height texts
    ImageKind image;
    DdsKind dds_kind;        // what its DDS files hold
    const char* four_cc;     // the FourCC its template declares; empty for none
    unsigned block_bytes;    // the bytes of a 4 x 4 block; 0 where not block-compressed
    unsigned texel_bytes;    // the bytes of a texel; 0 where block-compressed
    TexelChannels channels;  // where block_bytes is 0 and the kind is not palettized
    const char* advice;      // how to save an image that a line of it takes
    BlockMover moves;
    PictureCodec codec;
};

namespace kind_rows {

constexpr const char* kBmpAdvice = "Save it as a 32-bit BMP with an alpha channel (A8 R8 G8 B8)";
constexpr TexelChannels kNone{-1, -1, -1, -1};

// One row per kind, its fields in FormatTraits' order.
// clang-format off
constexpr std::array<FormatTraits, kKindCount> kRows{{
    {TextureFormat::Dxt1, "dxt1", "DXT1", FieldList::Triples, true,
     "dxt1.dds", ImageKind::BlockDds, DdsKind::Dxt1, "DXT1", 8, 0, kNone,
     "Save it as DXT1 (BC1)", BlockMover::Dxt, PictureCodec::Blocks},
    {TextureFormat::Dxt3, "dxt3", "DXT3", FieldList::Triples, true,
     "dxt3.dds", ImageKind::BlockDds, DdsKind::Dxt3, "DXT3", 16, 0, kNone,
     "Save it as DXT3 (BC2)", BlockMover::Dxt, PictureCodec::Blocks},
    {TextureFormat::Ps2, "ps2", "PS2", FieldList::Ps2, false,
     ".dds", ImageKind::PalettizedDds, DdsKind::Palettized, "", 0, 1, kNone,
     "Save it as an 8-bit palettized (indexed) DDS file", BlockMover::Ps2, PictureCodec::Palettized},
    {TextureFormat::Dxt5, "dxt5", "DXT5", FieldList::Triples, true,
     "dxt5.dds", ImageKind::BlockDds, DdsKind::Dxt5, "DXT5", 16, 0, kNone,
     "Save it as DXT5 (BC3)", BlockMover::Dxt, PictureCodec::Blocks},
    // ragb texels are G, B, A, R in the IGB file; its BMP is bgra's.
    {TextureFormat::Ragb, "ragb", "RAGB", FieldList::Triples, false,
     ".bmp", ImageKind::Bmp, DdsKind::None, "", 0, 4, {3, 0, 1, 2},
     kBmpAdvice, BlockMover::Argb, PictureCodec::Uncompressed},
    {TextureFormat::Bgra, "bgra", "BGRA", FieldList::Triples, false,
     ".bmp", ImageKind::Bmp, DdsKind::None, "", 0, 4, {2, 1, 0, 3},
     kBmpAdvice, BlockMover::Argb, PictureCodec::Uncompressed},
    {TextureFormat::Bgr, "bgr", "BGR", FieldList::Triples, false,
     "bgr.bmp", ImageKind::Bmp, DdsKind::None, "", 0, 3, {2, 1, 0, -1},
     "Save it as a 24-bit BMP (B8 G8 R8)", BlockMover::Bgr, PictureCodec::Uncompressed},
}};
// clang-format on

// Each row stands at its kind's code and says something, so a lookup cannot pick another
// kind's row, nor an empty one.
constexpr bool rows_complete() {
    for (std::size_t code = 0; code < kRows.size(); ++code) {
        const FormatTraits& row = kRows[code];
        if (static_cast<std::size_t>(row.format) != code || row.keyword == nullptr) return false;
        if ((row.block_bytes == 0) == (row.texel_bytes == 0)) return false;
        if ((row.block_bytes != 0) != (row.codec == PictureCodec::Blocks)) return false;
    }
    return true;
}
static_assert(rows_complete(), "one row per TextureFormat, in code order");

}  // namespace kind_rows

// Every kind's row, in code order: loops over the kinds run over this.
[[nodiscard]] constexpr const std::array<FormatTraits, kKindCount>& all_kinds() {
    return kind_rows::kRows;
}

// The kind's row; a code past the table (a cast from a bad number) throws std::out_of_range.
[[nodiscard]] constexpr const FormatTraits& traits_of(TextureFormat format) {
    return kind_rows::kRows.at(static_cast<std::size_t>(format));
}
