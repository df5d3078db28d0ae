#pragma once

#include <vector>

#include "formats/rgba_image.h"

// Filters every row of the picture in its own memory, each with the filter that the least
// sum of its bytes taken as signed values picks (the lowest type on a tie), as PNG writers
// commonly estimate the best one. The rows are done from the last to the first, so each
// row's predecessor is still unfiltered when its turn comes. Returns each row's filter type.
[[nodiscard]] std::vector<unsigned char> filter_rows(RgbaImage& picture);
