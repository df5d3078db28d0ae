#pragma once

#include <cstddef>
#include <string>

// The trailer a TGA file may end with: "TRUEVISION-XFILE." and a zero byte.
inline constexpr std::size_t kImageTailBytes = 18;

// The name of the image format whose signature the file's first bytes (`head`) or last
// bytes (`tail`) carry: PNG, JPEG, GIF, TIFF, WebP, PSD, KTX or TGA; empty for none.
[[nodiscard]] std::string other_image_format(const unsigned char* head, std::size_t head_count,
                                             const unsigned char* tail, std::size_t tail_count);
