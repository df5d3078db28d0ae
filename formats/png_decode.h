#pragma once

#include <optional>

#include "formats/png_chunks.h"
#include "formats/rgba_image.h"

// A PNG's picture as 8-bit RGBA (16-bit samples keep their high byte, smaller ones are
// scaled up, grey is spread over red, green and blue), from chunks that walk_png_chunks
// has checked. Nothing when the data is damaged: it does not inflate to exactly the size
// that the header declares, its zlib checksum fails, a row names no known filter, or a
// texel's palette index lies past the palette. The data is released on the way, and the
// picture is built in the memory that the data inflates into where it can be.
[[nodiscard]] std::optional<RgbaImage> decode_png(PngChunks& chunks);
