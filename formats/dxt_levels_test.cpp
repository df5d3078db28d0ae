#include "formats/dxt_levels.h"

#include <gtest/gtest.h>

#include <cstdint>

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
    std::uint64_t dxt1_start;  // the byte of the DDS file where the level begins
    std::uint64_t dxt1_size;
    std::uint64_t dxt5_start;
    std::uint64_t dxt5_size;
};

TEST(DxtLevels, FullChainOf256MatchesTheLayoutTable) {
    const ChainRow rows[] = {
        {256, 128, 32768, 128, 65536},  {128, 32896, 8192, 65664, 16384},
        {64, 41088, 2048, 82048, 4096}, {32, 43136, 512, 86144, 1024},
        {16, 43648, 128, 87168, 256},   {8, 43776, 32, 87424, 64},
        {4, 43808, 8, 87488, 16},       {2, 43816, 8, 87504, 16},  // one whole block
        {1, 43824, 8, 87520, 16},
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

TEST(DxtLevels, PositionsAreTheWholeBlocksOfTheChainBeforeTheLevel) {
    using F = TextureFormat;
    const PositionCase cases[] = {
        {F::Dxt1, "256 256 0 64 64 0 ", 40960},  // a skipped level
        {F::Dxt1, "256 64 0 128 32 0 ", 8192},   // not square
        {F::Dxt1, "256 64 0 128 1 0 ", 8192},    // a later height plays no part
        {F::Dxt1, "8 8 0 1 1 0 ", 48},           // 32 + 8 + 8: the 2 x 2 level is a block
        // 96 halves to 1 in six steps (48, 24, 12, 6, 3, 1): 9216 + 2304 + 576 + 144 + 64
        // (the 6 x 6 level's four blocks) + 16 (3 x 3, one block).
        {F::Dxt5, "96 96 0 1 1 0 ", 12320},
        {F::Dxt5, "96 96 0 3 3 0 ", 12304},
        {F::Dxt1, "6 6 0 1 1 0 ", 40},      // 6 x 6 is 2 x 2 blocks, 3 x 3 is one
        {F::Dxt3, "2 8 0 1 4 0 ", 32},      // 2 x 8 is two blocks, one above the other
        {F::Dxt1, "256 2 0 1 1 0 ", 1024},  // 512 + 256 + ... + 8 + 8: the height stays 1
        // 31 levels before the last: more than 32 bits.
        {F::Dxt5, "4294967295 1 0 1 1 0 ", 34359738352u},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.fields);
        EXPECT_EQ(dxt_level_position(entry_of(c.format, c.fields), 1), c.position);
    }
}

TEST(DxtLevels, SizesAreWholeBlocks) {
    using F = TextureFormat;
    EXPECT_EQ(dxt_level_size(3, 3, F::Dxt1), 8u);
    EXPECT_EQ(dxt_level_size(2, 2, F::Dxt5), 16u);
    EXPECT_EQ(dxt_level_size(1, 1, F::Dxt3), 16u);
    EXPECT_EQ(dxt_level_size(6, 6, F::Dxt1), 32u);
    EXPECT_EQ(dxt_level_size(2, 8, F::Dxt5), 32u);
    EXPECT_EQ(dxt_level_size(0, 8, F::Dxt1), 0u);                   // no texel, no block
    EXPECT_EQ(dxt_level_size(65536, 65536, F::Dxt5), 4294967296u);  // 64 bits, no wrap
    EXPECT_EQ(dxt_level_size(65536, 65536, F::Dxt1), 2147483648u);
    EXPECT_EQ(dxt_level_size(65536, 65537, F::Dxt1), 2147614720u);  // 16384 x 16385 blocks
    EXPECT_EQ(dxt_level_size(131072, 32768, F::Dxt1), 2147483648u);
    EXPECT_EQ(dxt_level_size(4294967295u, 4294967295u, F::Dxt5), UINT64_MAX);
}

TEST(DxtLevels, ALevelIsTheChainLevelThatHalvingReaches) {
    EXPECT_EQ(dxt_chain_level(entry_of(TextureFormat::Dxt1, "96 96 0 1 1 0 "), 1), 6);
    EXPECT_EQ(dxt_chain_level(entry_of(TextureFormat::Dxt1, "24 24 0 1 1 0 "), 1), 4);
    EXPECT_EQ(dxt_chain_level(entry_of(TextureFormat::Dxt1, "256 256 0 2 2 0 "), 1), 7);
}

}  // namespace
