#pragma once

#include <string>

#include "transfer/file_stream.h"

// Ends a file made by create_beside: closes it and, when `keep` is set and everything
// before the close succeeded, moves it onto `target`. Otherwise it is removed, so no
// half-written file is left. True when `target` now holds the finished file.
[[nodiscard]] bool finish_beside(FileStream& file, const std::string& temp_name,
                                 const std::string& target, bool keep);
