// Numbers to and from text, and into the narrow fields of files. Text is decimal only: no
// hexadecimal, no "inf", no "nan".
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quintor {

// The letters that may begin an exponent, in either case.
enum class exponent_letters { none, e, e_or_d };

// The scanners remove a number from the front of the text. They skip no blanks, and leave the text
// alone when it does not begin with a number or the number is too large for the result.
std::optional<std::int64_t> scan_integer(std::string_view& text);
std::optional<double> scan_real(std::string_view& text,
                                exponent_letters letters = exponent_letters::e);

// Whether a real begins here, which tells one that is too large from none.
bool begins_with_number(std::string_view text);

// The number that is the whole text, white space around it aside.
std::optional<std::int64_t> parse_integer(std::string_view text);
std::optional<double> parse_real(std::string_view text,
                                 exponent_letters letters = exponent_letters::e);

// The number behind any leading white space, 0 when there is none. An integer that is too large
// becomes the nearest int.
int leading_integer(std::string_view text);
double leading_real(std::string_view text);

// Append what "%*lld" and "%*.*f" would print, several times faster.
void append_integer(std::string& text, std::int64_t value, int width = 0);
void append_fixed(std::string& text, double value, int precision, int width = 0);

// The value in a narrower type, when it fits there.
template <std::integral Field>
constexpr std::optional<Field> fit(std::integral auto value) {
    if (!std::in_range<Field>(value)) return std::nullopt;
    return static_cast<Field>(value);
}

// The same for a real. An integer field takes the whole part.
template <class Field>
std::optional<Field> fit(double value) {
    using limits = std::numeric_limits<Field>;
    if constexpr (std::integral<Field>) {
        const double whole = std::trunc(value);
        const double beyond = std::ldexp(1.0, limits::digits);
        if (!(whole >= static_cast<double>(limits::min()) && whole < beyond)) return std::nullopt;
    } else {
        if (!(std::abs(value) <= limits::max())) return std::nullopt;
    }
    return static_cast<Field>(value);
}

}  // namespace quintor
