#include "table/keyword_list.h"

#include <vector>

#include "table/texture_table.h"

std::string keyword_list() {
    std::vector<std::string_view> keywords;
    for (const bool dxt : {true, false}) {  // as the usage text lists them
        // The codes run from 0 without a gap; the first without a keyword is past the last.
        for (int code = 0; !format_keyword(static_cast<TextureFormat>(code)).empty(); ++code) {
            const auto format = static_cast<TextureFormat>(code);
            if (lists_mipmaps(format) == dxt) keywords.push_back(format_keyword(format));
        }
    }
    std::string list;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (i != 0) list += i + 1 == keywords.size() ? " or " : ", ";
        list += keywords[i];
    }
    return list;
}
