/*
 * Joins the keywords in the kinds' table into one phrase for messages.
 */
#include "table/keyword_list.h"

#include <vector>

#include "table/texture_table.h"

std::string keyword_list() {
    std::vector<std::string_view> keywords;
    // Two passes over the table put dxt5, code 3, ahead of ps2, code 2.
    for (const bool dxt : {true, false}) {  // as the usage text lists them
        for (const FormatTraits& kind : all_kinds()) {
            if (kind.has_levels == dxt) keywords.emplace_back(kind.keyword);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (i != 0) list += i + 1 == keywords.size() ? " or " : ", ";
        list += keywords[i];
    }
    return list;
}
