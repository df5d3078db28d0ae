#include "table/cfg_number.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    const char* field;
    std::uint32_t value;
};

TEST(CfgNumber, ConvertsLeadingDigitsModulo2To32) {
    const NumberCase cases[] = {
        {"256", 256},
        {"0256", 256},
        {"256px", 256},
        {"0x100", 0},
        {"-1", 4294967295u},
        {".", 0},
        {"", 0},
        {"+7", 7},
        {"\t\v\f12", 12},
        {" 12", 0},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967296", 0},
        {"99999999999", 1215752191u},
        {"--5", 0},
        {"12-3", 12},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(cfg_number(c.field), c.value);
    }
}

}  // namespace
