/*
 * Turns a 4 × 4 RGBA tile into a DXT block and back, handing the alpha and colour halves to their
 * own coders at their own offsets. Encoding tries the one-colour shortcut first and falls back to
 * the general colour encoders. For DXT1, a bit mask of the low-alpha texels decides which of those
 * runs.
 */
#include "formats/bc_blocks.h"

#include <array>
#include <cstdint>

#include "formats/bc_alpha.h"
#include "formats/bc_arithmetic.h"
#include "formats/bc_colour.h"
#include "formats/bc_single_colour.h"
#include "formats/little_endian.h"

namespace {

using bc::Colour;

// The endpoints are in bytes 0 to 3 and the indices in bytes 4 to 7, 2 bits a texel from the low
// end: texel 5 reads bits 10 and 11.
void decode_colours(const unsigned char* block, bool four_always, Tile& texels) {
    const std::array<Colour, 4> palette =
        bc::colour_palette(le16(block), le16(block + 2), four_always);
    const std::uint32_t indices = le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const Colour& colour = palette[indices >> (2 * i) & 3];
        for (int c = 0; c < 4; ++c) texels[4 * i + c] = static_cast<unsigned char>(colour[c]);
    }
}

// The texels with alpha below 128, one bit each, when DXT1 gives them transparent black.
unsigned cut_out_bits(const Tile& texels) {
    unsigned bits = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (texels[4 * i + 3] < 128) bits |= 1U << i;
    }
    return bits;
}

// Whether every texel outside `skipped` has the colour of the first such texel, and which
// texel that is (16 when none).
bool one_colour(const Tile& texels, unsigned skipped, std::size_t& first) {
    first = 0;
    while (first < 16 && (skipped >> first & 1U) != 0) ++first;
    // When every texel is skipped, first is 16, this loop does not run and the tile counts as one
    // colour.
    for (std::size_t i = first + 1; i < 16; ++i) {
        if ((skipped >> i & 1U) != 0) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            if (texels[4 * i + c] != texels[4 * first + c]) return false;
        }
    }
    return true;
}

// A tile of one colour (over the texels that keep one) takes the endpoints made for it.
bool encode_if_one_colour(const Tile& texels, bool three_allowed, unsigned transparent,
                          unsigned char* block) {
    std::size_t first = 0;
    if (!one_colour(texels, transparent, first)) return false;
    // A wholly transparent tile has no texel to take a colour from, and index 64 would lie past
    // the tile's end.
    const unsigned char black[3] = {0, 0, 0};
    (void)encode_single_colour(first < 16 ? &texels[4 * first] : black, three_allowed, transparent,
                               block);
    return true;
}

void put_colours(const ColourBlock& colours, unsigned char* block) {
    put_le16(block, colours.first);
    put_le16(block + 2, colours.second);
    put_le32(block + 4, colours.indices);
}

}  // namespace

std::size_t dxt_block_bytes(TextureFormat format) { return format == TextureFormat::Dxt1 ? 8 : 16; }

void decode_dxt_block(TextureFormat format, const unsigned char* block, Tile& texels) {
    if (format == TextureFormat::Dxt1) {
        decode_colours(block, false, texels);
        return;
    }
    // Colour goes first because it also writes alpha 255, which the alpha half then replaces.
    decode_colours(block + 8, true, texels);
    if (format == TextureFormat::Dxt3) {
        decode_dxt3_alpha(block, texels);
    } else {
        decode_dxt5_alpha(block, texels);
    }
}

void encode_dxt_block(TextureFormat format, const Tile& texels, unsigned char* block) {
    const bool dxt1 = format == TextureFormat::Dxt1;
    // Stays 0 for DXT3 and DXT5, so all their texels count towards the colour.
    const unsigned transparent = dxt1 ? cut_out_bits(texels) : 0;
    unsigned char* colour = dxt1 ? block : block + 8;
    if (format == TextureFormat::Dxt3) encode_dxt3_alpha(texels, block);
    if (format == TextureFormat::Dxt5) encode_dxt5_alpha(texels, block);
    // The alpha half must be written before this early return. Only colour is compared, so a DXT5
    // tile of one colour with varying alpha ends here too.
    if (encode_if_one_colour(texels, dxt1, transparent, colour)) return;
    put_colours(transparent != 0 ? encode_cut_out_colours(texels, transparent)
                                 : encode_colours(texels, dxt1),
                colour);
}
