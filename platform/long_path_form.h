#pragma once

#include <string>

// Windows opens names of MAX_PATH (260) characters or more only in the "\\?\" form, which
// the system takes as it is: the full path, with "\" between its parts and no "." or "..".
inline constexpr std::size_t kLongPathFrom = 248;  // room left for a file name in a folder

// `full_path` as GetFullPathNameW gives it, in the "\\?\" form ("\\?\UNC\server\share\..."
// for a share) when it is kLongPathFrom characters or longer; unchanged otherwise.
[[nodiscard]] std::wstring long_path_form(const std::wstring& full_path);
