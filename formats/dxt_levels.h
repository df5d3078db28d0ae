#pragma once

#include <cstddef>
#include <cstdint>

#include "table/texture_entry.h"

// Where the levels of a DXT1, DXT3 or DXT5 mipmap chain lie in a DDS file, and how large
// each is, worked out as stored cfg lines expect.

// Bytes of a w × h level: w × h for DXT3 and DXT5, half of it for DXT1, counted in 64 bits
// with fractions dropped (not rounded up to whole 4 × 4 blocks).
[[nodiscard]] std::uint64_t dxt_level_size(std::uint32_t width, std::uint32_t height,
                                           TextureFormat format);

// Which level of the chain the entry's listed level k is, from level 0's width and its own:
// n = round(log2(w0 / wk)).
[[nodiscard]] int dxt_chain_level(const TextureEntry& entry, std::size_t level);

// Where level k >= 1 begins in a DDS file, counted from byte 128: the sum of
// (w0 × h0) / 4^i for i < n, in 64 bits, halved once at the end for DXT1.
[[nodiscard]] std::uint64_t dxt_level_position(const TextureEntry& entry, std::size_t level);
