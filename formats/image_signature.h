#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The trailer a TGA file may end with: "TRUEVISION-XFILE." and a zero byte.
inline constexpr std::size_t kImageTailBytes = 18;

// The name of the image format whose signature the file's first bytes (`head`) or last
// bytes (`tail`) carry: PNG, JPEG, GIF, TIFF, WebP, PSD, KTX or TGA; empty for none.
[[nodiscard]] std::string other_image_format(const unsigned char* head, std::size_t head_count,
                                             const unsigned char* tail, std::size_t tail_count);

// Whether the first bytes are the 18-byte header of a TGA file, as ImageMagick writes one
// without the trailer: consistent fields, and for uncompressed pictures a file that holds
// every texel.
[[nodiscard]] bool has_tga_header(const unsigned char* head, std::size_t head_count,
                                  std::uint64_t file_size);
