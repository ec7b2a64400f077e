/*
 * Checks that decimal reading gives the same character count and value through ReadDecimal and
 * through the strtod path, for double and for float. One table of texts feeds a template that
 * takes the reader as a function pointer, so the four pairings meet the same expectations. A
 * second test covers the reader that accepts a text only when all of it is a number.
 */
#include "engine/core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct Case {
    const char* text;
    std::size_t used;  // characters read; 0: not a number
    double value;
};

// What std::from_chars reads; the strtod path must read the same.
const Case kCases[] = {
    {"1.5", 3, 1.5}, {"-0.25", 5, -0.25}, {"1e3", 3, 1000}, {"2.5s", 3, 2.5}, {"0", 1, 0},
    {"7.", 2, 7},    {".5", 2, 0.5},      {"0x10", 1, 0},   {"", 0, 0},       {" 1", 0, 0},
    {"+1", 0, 0},    {"s1", 0, 0},        {"1e999", 0, 0},  {"-", 0, 0},
};

template <class T>
void ExpectCases(std::size_t (*read)(std::string_view, T&), const char* which) {
    for (const Case& c : kCases) {
        // No case holds 42, so a reader that writes to the output and then returns 0 is caught.
        T value = T(42);
        const std::size_t used = read(c.text, value);
        EXPECT_EQ(used, c.used) << which << " \"" << c.text << '"';
        EXPECT_EQ(value, c.used ? T(c.value) : T(42)) << which << " \"" << c.text << '"';
    }
    T value = 0;
    EXPECT_EQ(read("inf", value), 3u) << which;
    EXPECT_TRUE(std::isinf(value)) << which;
    EXPECT_EQ(read("nan", value), 3u) << which;
    EXPECT_TRUE(std::isnan(value)) << which;
}

TEST(Numbers, ReadsAsFromCharsOnEveryPath) {
    ExpectCases<double>(&engine::ReadDecimal, "ReadDecimal double");
    ExpectCases<double>(&engine::detail::ReadDecimalWithStrtod, "strtod double");
    ExpectCases<float>(&engine::ReadDecimal, "ReadDecimal float");
    ExpectCases<float>(&engine::detail::ReadDecimalWithStrtod, "strtod float");
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it cannot sit in
    // the shared table.
    float f = 1;
    EXPECT_EQ(engine::ReadDecimal("1e39", f), 0u) << "out of a float's range";
    EXPECT_EQ(engine::detail::ReadDecimalWithStrtod("1e39", f), 0u) << "out of a float's range";
    EXPECT_EQ(f, 1.0f);
}

TEST(Numbers, WholeTextOnly) {
    double d = 3;
    EXPECT_TRUE(engine::ReadWholeDecimal("0.125", d));
    EXPECT_EQ(d, 0.125);
    for (const char* text : {"", "1.5s", " 2", "0x1"}) {
        d = 3;
        EXPECT_FALSE(engine::ReadWholeDecimal(text, d)) << text;
        EXPECT_EQ(d, 3);
    }
}

}  // namespace
