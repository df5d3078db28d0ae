#include "formats/png_filter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kTexelBytes = 4;
constexpr unsigned kFilterTypes = 5;

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// One row filtered with `type` into `out`; `prior` is the row above, or nothing for the
// first row, which PNG filters as if a row of zeros were above it.
void filter_row(unsigned type, const unsigned char* row, const unsigned char* prior,
                std::size_t length, unsigned char* out) {
    for (std::size_t i = 0; i < length; ++i) {
        const int a = i >= kTexelBytes ? row[i - kTexelBytes] : 0;
        const int b = prior != nullptr ? prior[i] : 0;
        const int c = prior != nullptr && i >= kTexelBytes ? prior[i - kTexelBytes] : 0;
        int predicted = 0;
        switch (type) {
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                break;
        }
        out[i] = static_cast<unsigned char>(row[i] - predicted);
    }
}

std::uint64_t estimate(const unsigned char* filtered, std::size_t length) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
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
                trial.swap(best);
            }
        }
        std::memcpy(row, best.data(), length);
    }
    return types;
}
