/*
 * Runs the two decimal parsers over tables of input text and expected number; a mismatch prints
 * the text in quotes, so that an empty input shows too.
 */
#include "platform/sys/Numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ParseDecimalInt, ReadsLikeTheCLibraryWithoutItsOverflow) {
    // Leading blanks and one sign are taken, then digits up to the first other character: "12px"
    // gives 12 and "0x10" gives 0. Values out of range clamp, so 2147483648, one past the maximum,
    // gives 2147483647.
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"420", 420},
        {"  \t-1000", -1000},
        {"+7", 7},
        {"12px", 12},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::numeric_limits<std::int32_t>::max()},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()},
        {"99999999999999999999999", std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ParseDecimalInt(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseDecimalDouble, AcceptsFractionAndExponent) {
    // An exponent counts only when digits follow it: "2e+" gives 2, "1.5E+2rate" gives 150.
    // Overflow gives the largest finite double, not infinity.
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"1.0", 1.0},
        {"  0.5x", 0.5},
        {"-2.25", -2.25},
        {"+.5", 0.5},
        {"2.", 2.0},
        {"1e-3", 0.001},
        {"1.5E+2rate", 150.0},
        {"2e", 2.0},
        {"2e+", 2.0},
        {".", 0.0},
        {"", 0.0},
        {"fast", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x1p3", 0.0},
        {"1,5", 1.0},
        {"1e999", std::numeric_limits<double>::max()},
        {"-1e999", -std::numeric_limits<double>::max()},
        {"1e-999", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(platform::ParseDecimalDouble(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
