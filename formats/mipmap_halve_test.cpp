#include "formats/mipmap_halve.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

RgbaImage filled(std::uint32_t side, std::uint32_t (*rgba_at)(std::uint32_t, std::uint32_t)) {
    RgbaImage picture{side, side, std::vector<unsigned char>(std::size_t{4} * side * side)};
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const std::uint32_t rgba = rgba_at(x, y);
            for (std::size_t c = 0; c < 4; ++c) {
                picture.texels[4 * (std::size_t{y} * side + x) + c] =
                    static_cast<unsigned char>(rgba >> (24 - 8 * c));
            }
        }
    }
    return picture;
}

// Black and white texels halve to the grey of half their light (188 in sRGB), not to 128;
// within two texels of an edge the kernel is cut short and comes within a few levels.
TEST(MipmapHalve, ACheckerboardHalvesToHalfItsLight) {
    const RgbaImage level =
        halved(filled(16, [](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
            return (x + y) % 2 ? 0xFFFFFFFFU : 0x000000FFU;
        }));
    ASSERT_EQ(level.width, 8U);
    for (std::size_t i = 0; i < level.texels.size(); ++i) {
        const std::size_t x = i / 4 % 8;
        const std::size_t y = i / 32;
        const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
        EXPECT_NEAR(level.texels[i], i % 4 == 3 ? 255 : 188, inside ? 0 : 3) << i;
    }
}

// Transparent green beside opaque red: the colours come from the opaque texels alone.
TEST(MipmapHalve, TransparentTexelsGiveNoColour) {
    const RgbaImage level = halved(filled(16, [](std::uint32_t x, std::uint32_t) -> std::uint32_t {
        return x % 4 < 2 ? 0xFF0000FFU : 0x00FF0000U;
    }));
    for (std::size_t i = 0; i < level.texels.size(); i += 4) {
        if (level.texels[i + 3] == 0) continue;
        EXPECT_EQ(level.texels[i + 1], 0) << i / 4;
        EXPECT_EQ(level.texels[i], 255) << i / 4;
    }
}

}  // namespace
