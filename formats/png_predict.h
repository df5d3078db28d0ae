#pragma once

#include <cstdlib>

// What a PNG filter type predicts a byte to be from its neighbours: `a` to its left, `b`
// above it, `c` above and to the left (0 where there is none). Types 0 to 4; the caller
// refuses any other.
[[nodiscard]] inline int png_predicted(unsigned type, int a, int b, int c) {
    switch (type) {
        case 1:
            return a;
        case 2:
            return b;
        case 3:
            return (a + b) / 2;
        case 4: {
            const int p = a + b - c;  // Paeth: the neighbour nearest to a + b - c
            const int pa = std::abs(p - a);
            const int pb = std::abs(p - b);
            const int pc = std::abs(p - c);
            if (pa <= pb && pa <= pc) return a;
            return pb <= pc ? b : c;
        }
        default:
            return 0;
    }
}
