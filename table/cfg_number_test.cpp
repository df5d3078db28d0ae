/*
 * Tests the check and the conversion of numeric fields with two tables of cases. The first table
 * runs each field through both functions, since the conversion is only defined for fields that the
 * check passes. The second covers the check alone, with the kind of problem expected for each
 * field and, for hex-like ones, the value it would have in hex.
 */
#include "table/cfg_number.h"

#include <gtest/gtest.h>

namespace {

// One accepted field and the number it must convert to.
struct NumberCase {
    const char* field;
    std::uint32_t value;
};

// Every form of field that a run lets through, and the value it reads.
TEST(CfgNumber, ReadsEveryFieldThatTheCheckPasses) {
    // "+0" passes because the leading-zero rule looks at the text after the "+", where a single 0
    // is left.
    const NumberCase cases[] = {
        {"256", 256},
        {"0", 0},
        {"+7", 7},
        {"+0", 0},
        {"\t\v\f12", 12},
        {"\t+12", 12},
        {".", 0},
        {"\t.", 0},
        {"4294967295", 4294967295u},
        {"1000000000", 1000000000u},
    };
    for (const NumberCase& c : cases) {
        // Each row fails at the same source line, so the trace adds the field to the message to
        // tell which one it was.
        SCOPED_TRACE(c.field);
        EXPECT_EQ(check_cfg_number(c.field).problem, NumberProblem::None);
        EXPECT_EQ(cfg_number(c.field), c.value);
    }
}

}  // namespace

namespace {

// One field with its expected verdict; hex_value can be left out where the verdict is neither Hex
// nor MaybeHex, as it is not compared there.
struct CheckCase {
    const char* field;
    NumberProblem problem;
    std::uint64_t hex_value = 0;
};

// The limit is tested from both sides, 4294967295 passing and 4294967296 being too large.
// "99999999999x" passes the limit before its letter is reached, which shows that a later bad
// character turns TooLarge into NotDecimal.
TEST(CheckCfgNumber, TakesOnlyDecimalNumbersUpTo32Bits) {
    const CheckCase cases[] = {
        {"256", NumberProblem::None},
        {"0", NumberProblem::None},
        {"+4096", NumberProblem::None},
        {"\t\v\f12", NumberProblem::None},
        {".", NumberProblem::None},
        {"4294967295", NumberProblem::None},
        {"4294967296", NumberProblem::TooLarge},
        {"4096000000000", NumberProblem::TooLarge},
        {"99999999999999999999999999", NumberProblem::TooLarge},
        {"0x1000", NumberProblem::Hex, 4096},
        {"0X1f", NumberProblem::Hex, 31},
        {"1000h", NumberProblem::Hex, 4096},
        {"FFH", NumberProblem::Hex, 255},
        {"0x100000000", NumberProblem::TooLarge},
        {"0x", NumberProblem::NotDecimal},
        {"0xZZ", NumberProblem::NotDecimal},
        {"h", NumberProblem::NotDecimal},
        {"-4096", NumberProblem::NotDecimal},
        {"4,096", NumberProblem::NotDecimal},
        {"256px", NumberProblem::NotDecimal},
        {"12.5", NumberProblem::NotDecimal},
        {"+", NumberProblem::NotDecimal},
        {"", NumberProblem::NotDecimal},
        {"99999999999x", NumberProblem::NotDecimal},
        // As a hex editor shows offsets: leading zeros, or letters among the digits.
        {"0256", NumberProblem::MaybeHex, 0x256},
        {"00001000", NumberProblem::MaybeHex, 4096},
        {"0001F400", NumberProblem::MaybeHex, 128000},
        {"1F400", NumberProblem::MaybeHex, 128000},
        {"+0100", NumberProblem::MaybeHex, 256},
        {"00", NumberProblem::MaybeHex, 0},
        {"ffffffff", NumberProblem::MaybeHex, 4294967295u},
        {"000000001000", NumberProblem::NotDecimal},  // more digits than a hex editor shows
        {"0001G400", NumberProblem::NotDecimal},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.field);
        const NumberCheck check = check_cfg_number(c.field);
        EXPECT_EQ(check.problem, c.problem);
        // The check also fills hex_value for some other verdicts, such as TooLarge for
        // "0x100000000", so comparing it on every row would fail against the default 0.
        if (c.problem == NumberProblem::Hex || c.problem == NumberProblem::MaybeHex) {
            EXPECT_EQ(check.hex_value, c.hex_value);
        }
    }
}

}  // namespace
