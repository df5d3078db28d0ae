#pragma once

#include <string>

// Every format keyword in lower case, the dxt ones first, for messages:
// "dxt1, dxt3, dxt5, ps2, ragb, bgra or bgr".
[[nodiscard]] std::string keyword_list();
