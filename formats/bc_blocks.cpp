#include "formats/bc_blocks.h"

#include <stb_dxt.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "formats/bc_arithmetic.h"
#include "formats/bc_refine.h"

namespace {

using bc::Colour;
using bc::colour_palette;
using bc::little_u16;
using bc::little_u32;
using bc::put_u16;
using bc::put_u32;

std::array<Colour, 4> colour_palette(const unsigned char* block, bool four_always) {
    return colour_palette(little_u16(block), little_u16(block + 2), four_always);
}

void decode_colours(const unsigned char* block, bool four_always, Tile& texels) {
    const std::array<Colour, 4> palette = colour_palette(block, four_always);
    const std::uint32_t indices = little_u32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const Colour& colour = palette[indices >> (2 * i) & 3];
        for (int c = 0; c < 4; ++c) texels[4 * i + c] = static_cast<unsigned char>(colour[c]);
    }
}

void decode_explicit_alpha(const unsigned char* block, Tile& texels) {
    for (int i = 0; i < 16; ++i) {
        const int nibble = block[i / 2] >> (4 * (i % 2)) & 15;
        texels[4 * i + 3] = static_cast<unsigned char>(nibble * 17);
    }
}

void decode_interpolated_alpha(const unsigned char* block, Tile& texels) {
    const std::array<int, 8> values = bc::alpha_values(block[0], block[1]);
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) {
        texels[4 * i + 3] = static_cast<unsigned char>(values[bits >> (3 * i) & 7]);
    }
}

int distance(const Colour& a, const unsigned char* texel) {
    int sum = 0;
    for (int c = 0; c < 3; ++c) sum += (a[c] - texel[c]) * (a[c] - texel[c]);
    return sum;
}

bool has_cut_out(const Tile& texels) {
    for (int i = 0; i < 16; ++i) {
        if (texels[4 * i + 3] < 128) return true;
    }
    return false;
}

struct ThreeColourFit {
    int error = 0;
    std::uint32_t indices = 0;
};

// DXT1's three-colour mode: each texel at its nearest of the three colours, or at index 3,
// transparent black, when its alpha is below 128. The count stops once the error reaches
// `limit`, as the fit is then of no use.
ThreeColourFit three_colour_fit(const Tile& texels, const std::array<Colour, 4>& palette,
                                int limit) {
    ThreeColourFit fit;
    for (std::size_t i = 0; i < 16 && fit.error < limit; ++i) {
        std::uint32_t index = 3;
        const unsigned char* texel = &texels[4 * i];
        if (texel[3] >= 128) {
            index = 0;
            for (std::uint32_t k = 1; k < 3; ++k) {
                if (distance(palette[k], texel) < distance(palette[index], texel)) index = k;
            }
            fit.error += distance(palette[index], texel);
        }
        fit.indices |= index << (2 * i);
    }
    return fit;
}

// Three colours and transparent black: the endpoints that stb_dxt finds for the opaque
// texels, in the order that selects this mode, and each texel's nearest of the three.
void encode_cut_out(const Tile& texels, unsigned char* block) {
    Tile opaque{};
    int first_opaque = -1;
    for (int i = 0; i < 16 && first_opaque < 0; ++i) {
        if (texels[4 * i + 3] >= 128) first_opaque = i;
    }
    for (int i = 0; i < 16; ++i) {
        const int from = texels[4 * i + 3] >= 128 || first_opaque < 0 ? i : first_opaque;
        for (int c = 0; c < 4; ++c) opaque[4 * i + c] = texels[4 * from + c];
    }
    unsigned char four[8];
    stb_compress_dxt_block(four, opaque, 0, STB_DXT_HIGHQUAL);
    std::uint32_t low = little_u16(four);
    std::uint32_t high = little_u16(four + 2);
    if (low > high) std::swap(low, high);
    if (first_opaque < 0) low = high = 0;
    put_u16(block, low);
    put_u16(block + 2, high);
    const ThreeColourFit fit =
        three_colour_fit(texels, colour_palette(block, false), std::numeric_limits<int>::max());
    put_u32(block + 4, fit.indices);
}

// The squared RGB error of a four-colour DXT1 tile above which its three-colour form is tried
// too: about 6.5 levels a channel and texel. Below it, trying gains little and costs speed.
constexpr int kCoarseTile = 2000;

int error_of(const Tile& texels, const std::array<Colour, 4>& palette, std::uint32_t indices) {
    int total = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        total += distance(palette[indices >> (2 * i) & 3], &texels[4 * i]);
    }
    return total;
}

// DXT1's other mode for an opaque tile: the same endpoints in the other order give three
// colours (index 3, transparent black, unused), and the midpoint fits some tiles better than
// the two thirds. Taken only when its error is lower; the count stops once it is not.
void try_three_colours(const Tile& texels, unsigned char* block) {
    const std::uint32_t first = little_u16(block);
    const std::uint32_t second = little_u16(block + 2);
    const int four = error_of(texels, colour_palette(first, second, false), little_u32(block + 4));
    if (four <= kCoarseTile) return;
    const ThreeColourFit three =
        three_colour_fit(texels, colour_palette(second, first, false), four);
    if (three.error >= four) return;
    put_u16(block, second);
    put_u16(block + 2, first);
    put_u32(block + 4, three.indices);
}

// stb_dxt's colours in four-colour order, which a DXT1 reader knows by the first endpoint
// being above the second, or in three colours where that fits better. (Refining them as for
// DXT3 and DXT5 gained real DXT1 textures almost nothing, at half the speed.) Equal
// endpoints (a tile of one colour) read as three colours and transparent black, so every
// index then points at the first.
void encode_opaque(const Tile& texels, unsigned char* block) {
    stb_compress_dxt_block(block, texels, 0, STB_DXT_HIGHQUAL);
    const std::uint32_t first = little_u16(block);
    const std::uint32_t second = little_u16(block + 2);
    if (first == second) {
        put_u32(block + 4, 0);
        return;
    }
    if (first < second) {
        put_u16(block, second);
        put_u16(block + 2, first);
        put_u32(block + 4, little_u32(block + 4) ^ 0x55555555U);  // 0 and 1, 2 and 3 swap
    }
    try_three_colours(texels, block);
}

void encode_explicit_alpha(const Tile& texels, unsigned char* block) {
    for (int i = 0; i < 8; ++i) block[i] = 0;
    for (int i = 0; i < 16; ++i) {
        const int nibble = (texels[4 * i + 3] * 15 + 127) / 255;
        block[i / 2] = static_cast<unsigned char>(block[i / 2] | nibble << (4 * (i % 2)));
    }
}

}  // namespace

std::size_t dxt_block_bytes(TextureFormat format) { return traits_of(format).block_bytes; }

void decode_dxt_block(TextureFormat format, const unsigned char* block, Tile& texels) {
    if (format == TextureFormat::Dxt1) {
        decode_colours(block, false, texels);
        return;
    }
    decode_colours(block + 8, true, texels);
    if (format == TextureFormat::Dxt3) {
        decode_explicit_alpha(block, texels);
    } else {
        decode_interpolated_alpha(block, texels);
    }
}

void encode_dxt_block(TextureFormat format, const Tile& texels, unsigned char* block) {
    switch (format) {
        case TextureFormat::Dxt1:
            if (has_cut_out(texels)) {
                encode_cut_out(texels, block);
            } else {
                encode_opaque(texels, block);
            }
            return;
        case TextureFormat::Dxt3:
            encode_explicit_alpha(texels, block);
            stb_compress_dxt_block(block + 8, texels, 0, STB_DXT_HIGHQUAL);
            refine_colour_block(texels, block + 8);
            return;
        case TextureFormat::Dxt5:
            encode_alpha_block(texels, block);
            stb_compress_dxt_block(block + 8, texels, 0, STB_DXT_HIGHQUAL);
            refine_colour_block(texels, block + 8);
            return;
        case TextureFormat::Ps2:
        case TextureFormat::Ragb:
        case TextureFormat::Bgra:
        case TextureFormat::Bgr:
            return;  // no blocks: their rows' block_bytes is 0
    }
}
