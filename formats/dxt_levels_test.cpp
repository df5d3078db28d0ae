#include "formats/dxt_levels.h"

#include <gtest/gtest.h>

#include "formats/dds_layout.h"
#include "table/field_parse.h"

namespace {

TextureEntry entry_of(TextureFormat format, const std::string& fields) {
    const ParsedEntry parsed = parse_triples(format, fields);
    EXPECT_FALSE(parsed.fault);
    return parsed.entry;
}

struct ChainRow {
    std::uint32_t width;
    std::uint32_t dxt1_start;  // the byte of the DDS file where the level begins
    std::uint32_t dxt1_size;
    std::uint32_t dxt5_start;
    std::uint32_t dxt5_size;
};

TEST(DxtLevels, FullChainOf256MatchesTheLayoutTable) {
    const ChainRow rows[] = {
        {256, 128, 32768, 128, 65536},  {128, 32896, 8192, 65664, 16384},
        {64, 41088, 2048, 82048, 4096}, {32, 43136, 512, 86144, 1024},
        {16, 43648, 128, 87168, 256},   {8, 43776, 32, 87424, 64},
        {4, 43808, 8, 87488, 16},       {2, 43816, 2, 87504, 4},
        {1, 43818, 0, 87508, 1},
    };
    std::string fields;
    for (const ChainRow& row : rows) {
        fields += std::to_string(row.width) + " " + std::to_string(row.width) + " 0 ";
    }
    const TextureEntry dxt1 = entry_of(TextureFormat::Dxt1, fields);
    const TextureEntry dxt5 = entry_of(TextureFormat::Dxt5, fields);
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE(rows[k].width);
        const std::uint64_t p1 = k == 0 ? 0 : dxt_level_position(dxt1, k);
        const std::uint64_t p5 = k == 0 ? 0 : dxt_level_position(dxt5, k);
        EXPECT_EQ(dds::kDataStart + p1, rows[k].dxt1_start);
        EXPECT_EQ(dds::kDataStart + p5, rows[k].dxt5_start);
        EXPECT_EQ(dxt_level_size(rows[k].width, rows[k].width, TextureFormat::Dxt1),
                  rows[k].dxt1_size);
        EXPECT_EQ(dxt_level_size(rows[k].width, rows[k].width, TextureFormat::Dxt5),
                  rows[k].dxt5_size);
        EXPECT_EQ(dxt_level_size(rows[k].width, rows[k].width, TextureFormat::Dxt3),
                  rows[k].dxt5_size);
    }
}

struct PositionCase {
    TextureFormat format;
    std::string fields;
    std::uint64_t position;  // of level 1, from byte 128
};

TEST(DxtLevels, PositionsComeFromLevelZerosSidesAlone) {
    using F = TextureFormat;
    const PositionCase cases[] = {
        {F::Dxt1, "256 256 0 64 64 0 ", 40960},  // a skipped level
        {F::Dxt1, "256 64 0 128 32 0 ", 8192},   // not square
        {F::Dxt1, "256 64 0 128 1 0 ", 8192},    // a later height plays no part
        {F::Dxt5, "96 96 0 1 1 0 ", 12287},      // log2(96) = 6.58 rounds to 7 levels
        {F::Dxt5, "96 96 0 3 3 0 ", 12276},      // log2(32) = 5 levels
        {F::Dxt1, "3 3 0 1 1 0 ", 5},            // 2 levels: (9 + 2) / 2, halved at the end
        {F::Dxt5, "4294967295 1 0 1 1 0 ", 5726623044u},  // 32 terms, past 32 bits
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(dxt_level_position(entry_of(c.format, c.fields), 1), c.position);
    }
}

TEST(DxtLevels, SizesDropFractionsAndCountIn64Bits) {
    EXPECT_EQ(dxt_level_size(3, 3, TextureFormat::Dxt1), 4u);
    EXPECT_EQ(dxt_level_size(2, 2, TextureFormat::Dxt5), 4u);
    // 2^32 texels and more: no 32-bit product wraps before the halving.
    EXPECT_EQ(dxt_level_size(65536, 65536, TextureFormat::Dxt5), 4294967296u);
    EXPECT_EQ(dxt_level_size(65536, 65536, TextureFormat::Dxt1), 2147483648u);
    EXPECT_EQ(dxt_level_size(65536, 65537, TextureFormat::Dxt1), 2147516416u);
    EXPECT_EQ(dxt_level_size(131072, 32768, TextureFormat::Dxt1), 2147483648u);
}

}  // namespace
