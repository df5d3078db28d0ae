/*
 * Converts between the texels stored in an IGB file and an RGBA picture, turning the rows over and
 * reordering the channels by the kind's TexelLayout. Both directions reuse the memory they are
 * given where they can, so each texel is copied out before its bytes are overwritten. The last two
 * functions only inspect alpha, one in a picture alone and one in a picture against the old stored
 * bytes.
 */
#include "formats/uncompressed_texels.h"

#include <algorithm>
#include <array>

namespace {

// Has to be tested before alpha serves as an index, since -1 would point before the texel.
constexpr int kNoAlpha = -1;

// Calls `each` with every texel of the picture and its bytes in the IGB file, in order.
template <typename Each>
void for_each_texel(const TexelLayout& layout, std::uint32_t width, std::uint32_t height,
                    Each each) {
    for (std::uint32_t y = 0; y < height; ++y) {
        // In a picture 2 wide and 3 high with 3-byte texels, y = 0 and x = 1 give row 4, so the
        // texel goes to byte 4 and comes from byte 15.
        const std::size_t row = std::size_t{width} * (height - 1 - y);  // turned over
        for (std::uint32_t x = 0; x < width; ++x) {
            each((std::size_t{width} * y + x) * 4, (row + x) * layout.size);
        }
    }
}

// Rows of 4-byte texels, bottom to top.
void turn_over(RgbaImage& picture) {
    std::vector<unsigned char>& bytes = picture.texels;
    const std::size_t row = std::size_t{4} * picture.width;
    // Each swap settles two rows, so half the height is enough; going on would turn them back. An
    // odd height leaves its middle row in place.
    for (std::uint32_t y = 0; y < picture.height / 2; ++y) {
        std::swap_ranges(&bytes[row * y], &bytes[row * y] + row,
                         &bytes[row * (picture.height - 1 - y)]);
    }
}

}  // namespace

RgbaImage uncompressed_picture(TextureFormat format, std::uint32_t width, std::uint32_t height,
                               std::vector<unsigned char>&& bytes) {
    const TexelLayout layout = texel_layout(format);
    const std::size_t texels = std::size_t{width} * height;
    // Working in place needs the exact length, because the vector becomes the picture's texels as
    // it is.
    if (layout.size == 4 && bytes.size() == 4 * texels) {
        RgbaImage picture{width, height, std::move(bytes)};
        turn_over(picture);
        for (std::size_t i = 0; i < texels; ++i) {
            unsigned char* texel = &picture.texels[4 * i];
            // For ragb, with red at 3, green at 0, blue at 1 and alpha at 2, stored bytes 10, 20,
            // 30, 40 become 40, 10, 20, 30.
            const std::array<unsigned char, 4> stored{texel[0], texel[1], texel[2], texel[3]};
            texel[0] = stored[layout.red];
            texel[1] = stored[layout.green];
            texel[2] = stored[layout.blue];
            texel[3] = stored[layout.alpha];
        }
        return picture;
    }
    RgbaImage picture{width, height, std::vector<unsigned char>(4 * texels)};
    // Reads layout.size * texels bytes, so the caller must supply at least that many.
    for_each_texel(layout, width, height, [&](std::size_t to, std::size_t from) {
        unsigned char* texel = &picture.texels[to];
        const unsigned char* stored = &bytes[from];
        texel[0] = stored[layout.red];
        texel[1] = stored[layout.green];
        texel[2] = stored[layout.blue];
        texel[3] = layout.alpha == kNoAlpha ? 255 : stored[layout.alpha];
    });
    return picture;
}

std::vector<unsigned char> uncompressed_bytes(TextureFormat format, RgbaImage&& picture) {
    const TexelLayout layout = texel_layout(format);
    // This comes before the packing below, because turn_over counts 4 bytes a texel.
    turn_over(picture);
    std::vector<unsigned char> bytes = std::move(picture.texels);
    // A stored texel is at most as long as a picture's, so writing forward never overtakes
    // the texels still to be read.
    const std::size_t texels = std::size_t{picture.width} * picture.height;
    for (std::size_t i = 0; i < texels; ++i) {
        const std::array<unsigned char, 4> texel{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2],
                                                 bytes[4 * i + 3]};
        unsigned char* stored = &bytes[layout.size * i];
        stored[layout.red] = texel[0];
        stored[layout.green] = texel[1];
        stored[layout.blue] = texel[2];
        if (layout.alpha != kNoAlpha) stored[layout.alpha] = texel[3];
    }
    // Cuts off what packing left behind: 64 x 32 texels of bgr shrink from 8192 bytes to 6144.
    bytes.resize(layout.size * texels);
    return bytes;
}

bool opaque(const RgbaImage& picture) {
    for (std::size_t i = 3; i < picture.texels.size(); i += 4) {
        if (picture.texels[i] != 255) return false;
    }
    return true;
}

bool transparent_colours_dropped(TextureFormat format, const RgbaImage& picture,
                                 const std::vector<unsigned char>& old_bytes) {
    const TexelLayout layout = texel_layout(format);
    if (layout.alpha == kNoAlpha) return false;
    bool any_transparent = false;
    for (std::size_t i = 0; i + 3 < picture.texels.size(); i += 4) {
        const unsigned char* texel = &picture.texels[i];
        if (texel[3] != 0) continue;
        // One transparent texel that still has a colour settles it: the colours were not dropped.
        if ((texel[0] | texel[1] | texel[2]) != 0) return false;
        any_transparent = true;
    }
    if (!any_transparent) return false;
    // The old rows are not turned over, as it only matters whether such a texel exists, not where.
    for (std::size_t i = 0; i + layout.size <= old_bytes.size(); i += layout.size) {
        const unsigned char* texel = &old_bytes[i];
        if (texel[layout.alpha] == 0 &&
            (texel[layout.red] | texel[layout.green] | texel[layout.blue]) != 0) {
            return true;
        }
    }
    return false;
}
