#pragma once

#include <cstddef>
#include <cstdint>

#include "table/texture_entry.h"

// Where the levels of a DXT1, DXT3 or DXT5 mipmap chain lie in a DDS file, and how large
// each is. Every level is made of whole 4 x 4 blocks, 8 bytes each for DXT1 and 16 for DXT3
// and DXT5, as DDS files and IGB files both store them: a 2 x 2 or 1 x 1 level is one block.

// Bytes of a w × h level: ⌈w / 4⌉ × ⌈h / 4⌉ blocks; 0 when a side is 0.
[[nodiscard]] std::uint64_t dxt_level_size(std::uint32_t width, std::uint32_t height,
                                           TextureFormat format);

// Which level of the chain the entry's listed level k is: how many times level 0's width is
// halved (remainders dropped) to reach level k's.
[[nodiscard]] int dxt_chain_level(const TextureEntry& entry, std::size_t level);

// Where level k >= 1 begins in a DDS file, counted from the end of its header: the sizes of
// the chain's levels before it, level i being level 0's sides halved i times, but never
// below 1, as DDS files lay them out.
[[nodiscard]] std::uint64_t dxt_level_position(const TextureEntry& entry, std::size_t level);
