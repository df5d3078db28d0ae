#include "formats/bc_single_colour.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "formats/bc_arithmetic.h"
#include "formats/little_endian.h"

namespace {

// The nearest that two endpoints of one channel come to a value, as one of their mixes.
struct Match {
    std::uint8_t near = 0;  // the endpoint that the mix weighs more (or half)
    std::uint8_t far = 0;
    std::uint8_t error = 0;  // how far the decoded value is off
};

using Table = std::array<Match, 256>;

using bc::expanded;

// For each value: the endpoints whose mix (near × wn + far × wf) / (wn + wf), fractions
// dropped, comes nearest; among equals, the first pair in order of near, then far.
Table build(int bits, int wn, int wf) {
    const int count = 1 << bits;
    constexpr int kNone = -1;
    std::array<int, 256> first_pair{};  // near × count + far, of the first pair giving a value
    first_pair.fill(kNone);
    for (int near = 0; near < count; ++near) {
        for (int far = 0; far < count; ++far) {
            const int mixed = (expanded(near, bits) * wn + expanded(far, bits) * wf) / (wn + wf);
            if (first_pair[static_cast<std::size_t>(mixed)] == kNone) {
                first_pair[static_cast<std::size_t>(mixed)] = near * count + far;
            }
        }
    }
    Table table{};
    for (int value = 0; value < 256; ++value) {
        for (int error = 0; error < 256; ++error) {
            int pair = kNone;
            for (const int at : {value - error, value + error}) {
                if (at < 0 || at > 255) continue;
                const int found = first_pair[static_cast<std::size_t>(at)];
                if (found != kNone && (pair == kNone || found < pair)) pair = found;
            }
            if (pair == kNone) continue;
            table[static_cast<std::size_t>(value)] = {static_cast<std::uint8_t>(pair / count),
                                                      static_cast<std::uint8_t>(pair % count),
                                                      static_cast<std::uint8_t>(error)};
            break;
        }
    }
    return table;
}

struct Tables {
    std::array<Table, 3> two_thirds;  // red, green, blue
    std::array<Table, 3> midpoint;
};

const Tables& tables() {
    static const Tables made = [] {
        Tables t;
        for (std::size_t c = 0; c < 3; ++c) {
            const int bits = c == 1 ? 6 : 5;
            t.two_thirds[c] = build(bits, 2, 1);
            t.midpoint[c] = build(bits, 1, 1);
        }
        return t;
    }();
    return made;
}

struct Choice {
    std::uint32_t near = 0;  // 5:6:5
    std::uint32_t far = 0;
    int error = 0;
};

Choice choose(const std::array<Table, 3>& table, const unsigned char* rgb) {
    constexpr std::array<int, 3> kShift{11, 5, 0};
    Choice choice;
    for (std::size_t c = 0; c < 3; ++c) {
        const Match& match = table[c][rgb[c]];
        choice.near |= static_cast<std::uint32_t>(match.near) << kShift[c];
        choice.far |= static_cast<std::uint32_t>(match.far) << kShift[c];
        choice.error += match.error * match.error;
    }
    return choice;
}

// Every texel at `index`, or at 3 (transparent black) where its bit of `transparent` is set.
std::uint32_t indices_of(std::uint32_t index, unsigned transparent) {
    std::uint32_t indices = 0;
    for (unsigned i = 0; i < 16; ++i) {
        indices |= (transparent >> i & 1U ? 3U : index) << (2 * i);
    }
    return indices;
}

}  // namespace

int encode_single_colour(const unsigned char* rgb, bool three_allowed, unsigned transparent,
                         unsigned char* block) {
    const Tables& t = tables();
    const Choice four = choose(t.two_thirds, rgb);
    const Choice three = choose(t.midpoint, rgb);
    int opaque = 0;
    for (unsigned i = 0; i < 16; ++i) opaque += (transparent >> i & 1U) == 0 ? 1 : 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t index = 0;
    int error = 0;
    if (transparent != 0 || (three_allowed && three.error < four.error)) {
        // The midpoint is the same either way round; the first endpoint not above the
        // second selects the three-colour mode.
        first = three.near < three.far ? three.near : three.far;
        second = three.near < three.far ? three.far : three.near;
        index = first == second ? 0 : 2;
        error = three.error;
    } else if (four.near == four.far) {
        // The colour is an endpoint itself. Equal endpoints read as three colours in DXT1,
        // and the first of them either way.
        first = second = four.near;
        error = four.error;
    } else {
        // The two-thirds colour lies at index 2 when the nearer endpoint comes first, and at
        // index 3 when it comes second; the first stays above the second.
        const bool near_first = four.near > four.far;
        first = near_first ? four.near : four.far;
        second = near_first ? four.far : four.near;
        index = near_first ? 2 : 3;
        error = four.error;
    }
    put_le16(block, first);
    put_le16(block + 2, second);
    put_le32(block + 4, indices_of(index, transparent));
    return error * opaque;
}
