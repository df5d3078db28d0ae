/*
 * Turns a picture's rows into PNG-filtered rows in the same memory and reports the type chosen for
 * each. Every type is tried on a row in one scratch buffer and scored, while a second buffer keeps
 * the best result so far. The picture's row is overwritten only after all five trials have read
 * it.
 */
#include "formats/png_filter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "formats/png_predict.h"

namespace {

constexpr std::size_t kTexelBytes = 4;
constexpr unsigned kFilterTypes = 5;

// One row filtered with `type` into `out`; `prior` is the row above, or nothing for the
// first row, which PNG filters as if a row of zeros were above it.
void filter_row(unsigned type, const unsigned char* row, const unsigned char* prior,
                std::size_t length, unsigned char* out) {
    for (std::size_t i = 0; i < length; ++i) {
        // The left neighbour is the same channel of the texel before, hence four bytes back.
        const int a = i >= kTexelBytes ? row[i - kTexelBytes] : 0;
        const int b = prior != nullptr ? prior[i] : 0;
        const int c = prior != nullptr && i >= kTexelBytes ? prior[i - kTexelBytes] : 0;
        // The cast wraps modulo 256, which a reader's addition undoes: 3 predicted as 5 is stored
        // as 254.
        out[i] = static_cast<unsigned char>(row[i] - png_predicted(type, a, b, c));
    }
}

std::uint64_t estimate(const unsigned char* filtered, std::size_t length) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        // 254 is taken as -2 and adds 2, so small differences either way score low.
        sum += static_cast<std::uint64_t>(std::abs(static_cast<signed char>(filtered[i])));
    }
    return sum;
}

}  // namespace

std::vector<unsigned char> filter_rows(RgbaImage& picture) {
    const std::size_t length = kTexelBytes * picture.width;
    std::vector<unsigned char> types(picture.height);
    std::vector<unsigned char> trial(length);
    std::vector<unsigned char> best(length);
    for (std::uint32_t y = picture.height; y-- > 0;) {
        unsigned char* row = picture.texels.data() + length * y;
        const unsigned char* prior = y == 0 ? nullptr : row - length;
        std::uint64_t least = UINT64_MAX;
        for (unsigned type = 0; type < kFilterTypes; ++type) {
            filter_row(type, row, prior, length, trial.data());
            const std::uint64_t sum = estimate(trial.data(), length);
            if (sum < least) {
                least = sum;
                types[y] = static_cast<unsigned char>(type);
                // Exchanges the buffers without copying; the beaten row becomes scratch for the
                // next type.
                trial.swap(best);
            }
        }
        std::memcpy(row, best.data(), length);
    }
    return types;
}
