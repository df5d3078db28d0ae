#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/rgba_image.h"
#include "table/texture_entry.h"

// The uncompressed textures (ragb, bgra, bgr) and a PNG picture of them. The bytes are the IGB
// file's, rows bottom to top as the BMP route shows them, so the picture is turned over.

// Where each channel lies in one texel of the IGB file: the one place where each kind's
// byte order is written, which the BMP route (its copies' texel order) and the PNG route
// both follow.
struct TexelLayout {
    std::size_t size;  // bytes a texel
    int red;
    int green;
    int blue;
    int alpha;  // -1 for a texel without alpha
};
// ragb: G, B, A, R; bgra: B, G, R, A; bgr: B, G, R.
[[nodiscard]] constexpr TexelLayout texel_layout(TextureFormat format) {
    const FormatTraits& kind = traits_of(format);  // the kind's row holds its channels
    const TexelChannels& at = kind.channels;
    return {kind.texel_bytes, at.red, at.green, at.blue, at.alpha};
}

// For a kind of 4-byte texels: where the BMP's blue, green, red and alpha (its bytes in
// order) lie in the IGB file's texel.
[[nodiscard]] constexpr std::array<int, 4> bmp_texel_order(TextureFormat format) {
    const TexelLayout layout = texel_layout(format);
    return {layout.blue, layout.green, layout.red, layout.alpha};
}

// The picture of the IGB file's bytes, which it takes: made in their own memory where a
// stored texel is as long as a picture's.
[[nodiscard]] RgbaImage uncompressed_picture(TextureFormat format, std::uint32_t width,
                                             std::uint32_t height,
                                             std::vector<unsigned char>&& bytes);
// The IGB file's bytes, made in the picture's own memory, which it takes.
[[nodiscard]] std::vector<unsigned char> uncompressed_bytes(TextureFormat format,
                                                            RgbaImage&& picture);

// Whether every texel of the picture has alpha 255.
[[nodiscard]] bool opaque(const RgbaImage& picture);

// Whether every transparent texel of the picture is black while some transparent texel of
// the old bytes was not: an editor's sign of having dropped the colours under alpha 0.
[[nodiscard]] bool transparent_colours_dropped(TextureFormat format, const RgbaImage& picture,
                                               const std::vector<unsigned char>& old_bytes);
