/*
 * Formats reals by writing five decimals and cutting zeros from the end, and rounds them into the
 * range of int.
 */
#include "post/console/texts.h"

#include <cmath>
#include <limits>

#include "platform/numbers.h"

namespace quintor::post {
namespace {

constexpr int decimals_shown = 5;
constexpr std::size_t max_number_text = 20;

std::string fixed_text_of(double x) {
    std::string text;
    // Negative zero equals 0, so it is replaced here and shows no minus sign.
    append_fixed(text, x == 0 ? 0.0 : x, decimals_shown);
    return text;
}

}  // namespace

std::string IntText(std::int64_t n) { return std::to_string(n) + ' '; }

std::string RealText(double x) {
    std::string text = fixed_text_of(x);
    while (text.ends_with('0')) text.pop_back();
    // At most 19 characters and the space, 20 in all.
    return text.substr(0, max_number_text - 1) + ' ';
}

std::string ShortText(double x) {
    // Only pairs are shortened, so the last zero stays: 1.25000 becomes 1.250.
    std::string text = fixed_text_of(x);
    while (text.ends_with("00")) text.pop_back();
    return text.substr(0, max_number_text);
}

int Round(double x) {
    using limits = std::numeric_limits<int>;
    return fit<int>(std::round(x)).value_or(x < 0 ? limits::min() : limits::max());
}

}  // namespace quintor::post
