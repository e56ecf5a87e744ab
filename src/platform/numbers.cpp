/*
 * Converts between text and numbers. The scan functions take a number from the front of a view and
 * move the view past it only on success; the parse functions also demand that nothing is left
 * after it, while the leading ones accept a prefix and give 0 when there is none. Reals take a
 * quick path through exact powers of ten in both directions, and what that path cannot round with
 * certainty goes to the library.
 */
#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "platform/text.h"

namespace quintor {
namespace {

// Every power of ten that a double holds exactly.
constexpr std::array<double, 23> powers_of_ten = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::size_t exact_digits = 15;  // so many digits are always a whole double

std::size_t skip_sign(std::string_view text, std::size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// Passes the digits from `at` on and appends them to `value`, which wraps when they are many.
std::size_t gather_digits(std::string_view text, std::size_t at, std::uint64_t& value) {
    for (; at < text.size() && is_digit(text[at]); ++at) value = value * 10 + (text[at] - '0');
    return at;
}

// The end of the exponent that begins at `at`; `at` itself when there is none.
std::size_t skip_exponent(std::string_view text, std::size_t at, exponent_letters letters) {
    if (at == text.size() || letters == exponent_letters::none) return at;
    const char letter = to_upper(text[at]);
    if (letter != 'E' && (letter != 'D' || letters != exponent_letters::e_or_d)) return at;
    const std::size_t digits = skip_sign(text, at + 1);
    std::uint64_t ignored = 0;
    const std::size_t end = gather_digits(text, digits, ignored);
    // A letter without digits behind it is no exponent: in "1.5E+" the number ends before the E,
    // which stays in the text.
    return end > digits ? end : at;
}

// The value of a well-formed number without a sign, whose exponent, if any, begins at `exponent`.
double convert(std::string_view number, std::size_t exponent) {
    double value = 0;
    const char* const end = number.data() + number.size();
    const auto result = std::from_chars(number.data(), end, value);
    // from_chars stops before a D, so "1.5D3" does not reach the end here and goes on to strtod as
    // "1.5E3".
    if (result.ec == std::errc{} && result.ptr == end) return value;

    // Left over: the letter D, and overflow and underflow, which only strtod tells apart.
    std::string copy(number);
    if (exponent < copy.size()) copy[exponent] = 'E';
    return std::strtod(copy.c_str(), nullptr);
}

void append_padded(std::string& text, std::string_view number, int width) {
    // A negative or too small width adds nothing; the number is never cut.
    if (std::cmp_greater(width, number.size())) text.append(width - number.size(), ' ');
    text += number;
}

// |value| in units of its last decimal, unless it lies so near a tie that the rounding error of
// the product could tip it.
std::optional<std::uint64_t> in_decimal_units(double value, int precision) {
    if (std::cmp_greater(precision, exact_digits)) return std::nullopt;
    const double scaled = std::abs(value) * powers_of_ten[precision];
    // Worded so that NaN is refused too. Below 1e12 neighbouring doubles lie little more than 1e-4
    // apart, well inside the margin around a tie.
    if (!(scaled < 1e12)) return std::nullopt;
    const auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    // With two decimals 2.675 scales to about 267.5 and is refused, while 2.678 gives about 267.8
    // and becomes 268.
    if (std::abs(fraction - 0.5) < 1e-3) return std::nullopt;
    return fraction > 0.5 ? whole + 1 : whole;
}

}  // namespace

std::optional<std::int64_t> scan_integer(std::string_view& text) {
    const std::size_t digits = skip_sign(text, 0);
    if (digits == text.size() || !is_digit(text[digits])) return std::nullopt;
    std::int64_t value = 0;
    // from_chars takes a minus but no plus, so a plus is stepped over; the digit check above has
    // already refused "+-5".
    const char* const start = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(start, text.data() + text.size(), value);
    if (result.ec != std::errc{}) return std::nullopt;
    text.remove_prefix(result.ptr - text.data());
    return value;
}

std::optional<double> scan_real(std::string_view& text, exponent_letters letters) {
    const std::size_t start = skip_sign(text, 0);
    std::uint64_t mantissa = 0;
    const std::size_t point = gather_digits(text, start, mantissa);
    const bool has_point = point < text.size() && text[point] == '.';
    // "12.50" gathers 1250 with 2 decimals, hence 1250 / 100 = 12.5. A mantissa that wrapped does
    // no harm, as it is used only up to 15 digits.
    const std::size_t exponent = has_point ? gather_digits(text, point + 1, mantissa) : point;
    const std::size_t decimals = has_point ? exponent - point - 1 : 0;
    const std::size_t digits = point - start + decimals;
    if (digits == 0) return std::nullopt;
    const std::size_t end = skip_exponent(text, exponent, letters);

    // A quotient of two exact doubles is correctly rounded.
    const double size = end == exponent && digits <= exact_digits
                            ? static_cast<double>(mantissa) / powers_of_ten[decimals]
                            : convert(text.substr(start, end - start), exponent - start);
    // strtod returns infinity on overflow, which counts as no number; underflow passes as zero or
    // a tiny value.
    if (!std::isfinite(size)) return std::nullopt;
    const bool negative = text[0] == '-';
    text.remove_prefix(end);
    return negative ? -size : size;
}

bool begins_with_number(std::string_view text) {
    std::size_t at = skip_sign(text, 0);
    if (at < text.size() && text[at] == '.') ++at;
    return at < text.size() && is_digit(text[at]);
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
    text = trim(text);
    const auto value = scan_integer(text);
    return text.empty() ? value : std::nullopt;
}

std::optional<double> parse_real(std::string_view text, exponent_letters letters) {
    text = trim(text);
    const auto value = scan_real(text, letters);
    return text.empty() ? value : std::nullopt;
}

int leading_integer(std::string_view text) {
    using limits = std::numeric_limits<int>;
    text = trim_left(text);
    const std::size_t digits = skip_sign(text, 0);
    if (digits == text.size() || !is_digit(text[digits])) return 0;
    // Beyond the range the result sticks to the limit on the side of the sign: "99999999999" gives
    // 2147483647.
    const int nearest = text[0] == '-' ? limits::min() : limits::max();
    const auto value = scan_integer(text);
    return value ? fit<int>(*value).value_or(nearest) : nearest;
}

double leading_real(std::string_view text) {
    text = trim_left(text);
    return scan_real(text).value_or(0.0);
}

void append_integer(std::string& text, std::int64_t value, int width) {
    // The longest value, the lowest 64-bit integer, takes 20 characters, so to_chars cannot run
    // out of room.
    std::array<char, 24> digits;
    const char* const end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    append_padded(text, {digits.data(), end}, width);
}

void append_fixed(std::string& text, double value, int precision, int width) {
    const auto units = precision >= 0 ? in_decimal_units(value, precision) : std::nullopt;
    if (!units) {
        text += format_text("%*.*f", width, precision, value);
        return;
    }
    std::array<char, 32> digits;
    char* start = digits.end();
    std::uint64_t rest = *units;
    // Digits are written from the last to the first, with at least one before the point: 0.05 with
    // two decimals is 5 units, which gives "5", "05", ".05" and then "0.05".
    for (int place = 0; place <= precision || rest != 0; ++place) {
        if (place == precision && place != 0) *--start = '.';
        *--start = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    // The sign comes from the value, not from the units, so -0.001 with two decimals is "-0.00",
    // as printf writes it.
    if (std::signbit(value)) *--start = '-';
    append_padded(text, {start, digits.end()}, width);
}

}  // namespace quintor
