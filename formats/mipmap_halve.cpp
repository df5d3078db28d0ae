#include "formats/mipmap_halve.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// round(65535 × the linear light of each 8-bit sRGB value).
constexpr std::array<std::int64_t, 256> kLinear = {
    0,     20,    40,    60,    80,    99,    119,   139,   159,   179,   199,   219,   241,
    264,   288,   313,   340,   367,   396,   427,   458,   491,   526,   562,   599,   637,
    677,   718,   761,   805,   851,   898,   947,   997,   1048,  1101,  1156,  1212,  1270,
    1330,  1391,  1453,  1517,  1583,  1651,  1720,  1790,  1863,  1937,  2013,  2090,  2170,
    2250,  2333,  2418,  2504,  2592,  2681,  2773,  2866,  2961,  3058,  3157,  3258,  3360,
    3464,  3570,  3678,  3788,  3900,  4014,  4129,  4247,  4366,  4488,  4611,  4736,  4864,
    4993,  5124,  5257,  5392,  5530,  5669,  5810,  5953,  6099,  6246,  6395,  6547,  6700,
    6856,  7014,  7174,  7335,  7500,  7666,  7834,  8004,  8177,  8352,  8528,  8708,  8889,
    9072,  9258,  9445,  9635,  9828,  10022, 10219, 10417, 10619, 10822, 11028, 11235, 11446,
    11658, 11873, 12090, 12309, 12530, 12754, 12980, 13209, 13440, 13673, 13909, 14146, 14387,
    14629, 14874, 15122, 15371, 15623, 15878, 16135, 16394, 16656, 16920, 17187, 17456, 17727,
    18001, 18277, 18556, 18837, 19121, 19407, 19696, 19987, 20281, 20577, 20876, 21177, 21481,
    21787, 22096, 22407, 22721, 23038, 23357, 23678, 24002, 24329, 24658, 24990, 25325, 25662,
    26001, 26344, 26688, 27036, 27386, 27739, 28094, 28452, 28813, 29176, 29542, 29911, 30282,
    30656, 31033, 31412, 31794, 32179, 32567, 32957, 33350, 33745, 34143, 34544, 34948, 35355,
    35764, 36176, 36591, 37008, 37429, 37852, 38278, 38706, 39138, 39572, 40009, 40449, 40891,
    41337, 41785, 42236, 42690, 43147, 43606, 44069, 44534, 45002, 45473, 45947, 46423, 46903,
    47385, 47871, 48359, 48850, 49344, 49841, 50341, 50844, 51349, 51858, 52369, 52884, 53401,
    53921, 54445, 54971, 55500, 56032, 56567, 57105, 57646, 58190, 58737, 59287, 59840, 60396,
    60955, 61517, 62082, 62650, 63221, 63795, 64372, 64952, 65535,
};

// Lanczos-3 at a halving: the weights of the 12 texels from 5 before to 6 after the pair
// that makes one, out of 2^14. Near an edge the weights of texels past it drop out and the
// others are taken out of what remains.
constexpr std::array<std::int64_t, 12> kTaps = {60,   247,  -557,  -1092, 2220, 7314,
                                                7314, 2220, -1092, -557,  247,  60};

// value / total (above 0), rounded to nearest, the same for either sign.
std::int64_t divided(std::int64_t value, std::int64_t total) {
    const std::int64_t half = total / 2;
    return value >= 0 ? (value + half) / total : -((half - value) / total);
}

// For each 16th of the linear range, the first sRGB value at or above it, so that finding
// the nearest takes a step or two.
const std::array<std::uint8_t, 4096>& srgb_starts() {
    static const std::array<std::uint8_t, 4096> starts = [] {
        std::array<std::uint8_t, 4096> made{};
        std::size_t value = 0;
        for (std::size_t n = 0; n < made.size(); ++n) {
            while (value < 255 && kLinear[value] < static_cast<std::int64_t>(16 * n)) ++value;
            made[n] = static_cast<std::uint8_t>(value);
        }
        return made;
    }();
    return starts;
}

// The sRGB value whose linear light is nearest `linear` (0 to 65535); the lower of two
// equally near.
unsigned char srgb_of(std::int64_t linear, const std::array<std::uint8_t, 4096>& starts) {
    std::size_t at = starts[static_cast<std::size_t>(linear >> 4)];
    while (at < 255 && kLinear[at] < linear) ++at;
    if (at > 0 && linear - kLinear[at - 1] <= kLinear[at] - linear) --at;
    return static_cast<unsigned char>(at);
}

// The weights of the taps of output texel `at` along a line of `length` texels: from
// `first` on, and their total (those past an edge drop out).
struct Taps {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t total = 0;
};

Taps taps_of(std::int64_t at, std::int64_t length) {
    Taps taps{std::max<std::int64_t>(0, 2 * at - 5), std::min<std::int64_t>(length - 1, 2 * at + 6),
              0};
    for (std::int64_t source = taps.first; source <= taps.last; ++source) {
        taps.total += kTaps[static_cast<std::size_t>(source - 2 * at + 5)];
    }
    return taps;
}

// One row of the level halved across: light weighted by alpha, and alpha, on one scale
// (65535 × 255 for white, opaque), filtered along the row.
void halve_row(const RgbaImage& larger, std::size_t y, std::vector<std::int64_t>& row) {
    const std::size_t width = larger.width;
    const unsigned char* texels = &larger.texels[4 * y * width];
    row.assign(width / 2 * 4, 0);
    for (std::size_t x = 0; x < width / 2; ++x) {
        const Taps taps = taps_of(static_cast<std::int64_t>(x), static_cast<std::int64_t>(width));
        std::array<std::int64_t, 4> sum{};
        for (std::int64_t source = taps.first; source <= taps.last; ++source) {
            const std::int64_t weight =
                kTaps[static_cast<std::size_t>(source - 2 * static_cast<std::int64_t>(x) + 5)];
            const unsigned char* texel = &texels[4 * static_cast<std::size_t>(source)];
            const std::int64_t alpha = texel[3];
            for (std::size_t c = 0; c < 3; ++c) sum[c] += weight * kLinear[texel[c]] * alpha;
            sum[3] += weight * 65535 * alpha;
        }
        for (std::size_t c = 0; c < 4; ++c) row[4 * x + c] = divided(sum[c], taps.total);
    }
}

}  // namespace

RgbaImage halved(const RgbaImage& larger) {
    const std::size_t width = larger.width / 2;
    const std::size_t height = larger.height / 2;
    const auto rows_in = static_cast<std::int64_t>(larger.height);
    RgbaImage level{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                    std::vector<unsigned char>(width * height * 4, 0)};
    const std::array<std::uint8_t, 4096>& starts = srgb_starts();
    // The rows halved across that the columns' taps read, twelve at most at a time, each in
    // the slot of its row number modulo 12.
    std::array<std::vector<std::int64_t>, 12> rows;
    std::array<std::int64_t, 12> row_in_slot{};
    row_in_slot.fill(-1);
    for (std::size_t y = 0; y < height; ++y) {
        const Taps taps = taps_of(static_cast<std::int64_t>(y), rows_in);
        for (std::int64_t source = taps.first; source <= taps.last; ++source) {
            const auto slot = static_cast<std::size_t>(source % 12);
            if (row_in_slot[slot] == source) continue;
            halve_row(larger, static_cast<std::size_t>(source), rows[slot]);
            row_in_slot[slot] = source;
        }
        for (std::size_t x = 0; x < width; ++x) {
            std::array<std::int64_t, 4> sum{};
            for (std::int64_t source = taps.first; source <= taps.last; ++source) {
                const std::int64_t weight =
                    kTaps[static_cast<std::size_t>(source - 2 * static_cast<std::int64_t>(y) + 5)];
                const std::int64_t* texel = &rows[static_cast<std::size_t>(source % 12)][4 * x];
                for (std::size_t c = 0; c < 4; ++c) sum[c] += weight * texel[c];
            }
            unsigned char* out = &level.texels[4 * (y * width + x)];
            const std::int64_t alpha =
                std::clamp<std::int64_t>(divided(sum[3], taps.total), 0, std::int64_t{65535} * 255);
            out[3] = static_cast<unsigned char>((alpha + 32767) / 65535);
            if (out[3] == 0) continue;  // no colour shows through
            for (std::size_t c = 0; c < 3; ++c) {
                const std::int64_t light =
                    std::clamp<std::int64_t>(divided(sum[c], taps.total), 0, alpha);
                out[c] = srgb_of(light * 65535 / alpha, starts);
            }
        }
    }
    return level;
}
