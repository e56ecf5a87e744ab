/*
 * Picks numbers and points off the front of free-format lines and passes over comments and blank
 * lines. The take_ functions move the caller's view past what they read, so calls can follow one
 * another along a line, as leading_point does through leading_numbers.
 */
#include "importers/common/lines.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {

std::optional<std::string_view> line_reader::next_data(std::string_view padding, console* echo) {
    while (const auto line = next()) {
        if (!line->starts_with('#')) {
            const std::string_view data = skip_any(*line, padding);
            if (!data.empty()) return data;
        } else if (echo != nullptr) {
            echo->out().write(line->substr(1));
            echo->out().write("\n");
        }
    }
    return std::nullopt;
}

std::string_view skip_any(std::string_view text, std::string_view set) {
    while (!text.empty() && std::ranges::find(set, text.front()) != set.end()) {
        text.remove_prefix(1);
    }
    return text;
}

std::optional<int> take_integer(std::string_view& text) {
    text = trim_left(text);
    const auto value = scan_integer(text);
    return value ? fit<int>(*value) : std::nullopt;
}

std::optional<double> take_real(std::string_view& text) {
    text = trim_left(text);
    std::string_view rest = text;
    const auto value = scan_real(rest, exponent_letters::e_or_d);
    // A number followed at once by E or D is refused, so that "1.5E" does not pass for 1.5. The
    // caller's text then loses no more than its leading white space.
    if (!rest.empty() && is_exponent_letter(rest.front())) return std::nullopt;
    text = rest;
    return value;
}

std::optional<vec3> leading_point(std::string_view line, std::string_view separator) {
    const auto xyz = leading_numbers<3>(line, take_real, separator);
    if (!xyz) return std::nullopt;
    return vec3{(*xyz)[0], (*xyz)[1], (*xyz)[2]};
}

}  // namespace quintor
