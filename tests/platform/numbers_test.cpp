/*
 * Checks number scanning, integer parsing, range-checked conversion and fixed-point formatting at
 * their edges, then sets the formatter and the parser against the C library. A scan moves its text
 * past what it used, so its cases check both the value and what is left.
 */
#include "platform/numbers.h"

#include <random>

#include "support/matchers.h"

namespace quintor::test {
namespace {

// A scan that fails leaves the text whole, and an exponent without digits stays unread: 3e+ gives
// 3 and leaves e+. Too small a value becomes 0, but too large a one gives no value.
TEST(Numbers, ScansDecimalRealsOnly) {
    using enum exponent_letters;
    const struct {
        std::string_view text;
        exponent_letters letters;
        std::optional<double> value;
        std::string_view rest;
    } cases[] = {
        {"-1.5e2,", e, -150, ","},
        {"+.5", e, 0.5, ""},
        {"7.Y", e, 7, "Y"},
        {"0X5", e, 0, "X5"},
        {"1.5D2", e, 1.5, "D2"},
        {"1.5d-2;", e_or_d, 0.015, ";"},
        {"1E2", none, 1, "E2"},
        {"3e+", e, 3, "e+"},
        {"1e-999", e, 0, ""},
        {"123456789012345678901234.5", e, 123456789012345678901234.5, ""},
        {"1e999", e, std::nullopt, "1e999"},
        {"inf", e, std::nullopt, "inf"},
        {"-.", e, std::nullopt, "-."},
        {"", e, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::string_view text = c.text;
        EXPECT_EQ(scan_real(text, c.letters), c.value) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
    }
}

TEST(Numbers, IntegersNeverWrap) {
    EXPECT_EQ(parse_integer(" +42 "), 42);
    EXPECT_EQ(parse_integer("+-4"), std::nullopt);
    EXPECT_EQ(parse_integer("4x"), std::nullopt);
    EXPECT_EQ(parse_integer("99999999999999999999"), std::nullopt);
    EXPECT_EQ(leading_integer(" -12abc"), -12);
    EXPECT_EQ(leading_integer("abc"), 0);
    // 4294967297 is 2 to the 32nd plus 1 and would wrap to 1 in 32 bits; the result stops at the
    // largest int instead.
    EXPECT_EQ(leading_integer("4294967297"), std::numeric_limits<int>::max());
    EXPECT_EQ(fit<std::int16_t>(32768), std::nullopt);
    // The fraction is cut off toward zero, so this still fits.
    EXPECT_EQ(fit<std::int16_t>(-32768.9), -32768);
    EXPECT_EQ(fit<std::int16_t>(32768.0), std::nullopt);
    EXPECT_EQ(fit<int>(std::nan("")), std::nullopt);
    EXPECT_EQ(fit<float>(1e39), std::nullopt);
}

TEST(Numbers, AgreeWithTheCLibrary) {
    std::mt19937 random(1);
    std::vector<double> values = {0.0, -0.0, 0.5, 2.5, 0.125, -0.0000001, 999.9999999, 1e300};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(
            std::ldexp(static_cast<int>(random()), static_cast<int>(random() % 60) - 50));
    }
    for (const double value : values) {
        const int precision = static_cast<int>(random() % 18);
        std::string text;
        append_fixed(text, value, precision, 10);
        ASSERT_EQ(text, format_text("%10.*f", precision, value));
        // The width of 10 may put blanks before the number, which parse_real must skip as strtod
        // does.
        ASSERT_EQ(parse_real(text), std::strtod(text.c_str(), nullptr)) << text;
    }
}

}  // namespace
}  // namespace quintor::test
