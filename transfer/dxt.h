#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "table/texture_entry.h"
#include "transfer/transfer_plan.h"

// A DDS file as these transfers see it: a header, then the mipmap levels largest first,
// each right after the one before. The header is 128 bytes (the "DDS " signature and the
// 124-byte header), or 148 with the DX10 extension, and is checked against the line.
inline constexpr std::uint64_t kDdsHeaderBytes = 128;

// The template name: first width text + first height text + "dxt1.dds", "dxt3.dds" or
// "dxt5.dds". The fields 512 and 256 of a DXT5 line give "512256dxt5.dds".
[[nodiscard]] std::string dxt_template_name(const TextureEntry& entry);

// Bytes of a w × h level: w × h for DXT3 and DXT5, half of it for DXT1, in 32-bit
// arithmetic with fractions dropped (not rounded up to whole 4 × 4 blocks).
[[nodiscard]] std::uint32_t dxt_level_size(std::uint32_t width, std::uint32_t height,
                                           TextureFormat format);

// Where level k >= 1 begins in a DDS file, counted from byte 128. Worked out from level 0's
// sides alone, as stored cfg lines expect: n = round(log2(w0 / wk)), then the sum of
// (w0 × h0) / 4^i for i < n, halved once at the end for DXT1.
[[nodiscard]] std::uint32_t dxt_level_position(const TextureEntry& entry, std::size_t level);

// Writes level 0 out of the IGB file as a new DDS file behind the template's header.
[[nodiscard]] TransferOutcome decompile_dxt(const TextureEntry& entry, const std::string& igb,
                                            const std::string& image);

// Writes every listed level of the DDS file over its place in the IGB file. A later level's
// width says which level of the DDS file's chain it takes.
[[nodiscard]] TransferOutcome compile_dxt(const TextureEntry& entry, const std::string& igb,
                                          const std::string& image);
