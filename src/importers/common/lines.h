// Text input for the importers: counted lines, one of which can be put back, and the numbers on a
// line of free format.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/text.h"
#include "util/vec3.h"

namespace quintor {

// A line lasts until the next one is read.
class line_reader {
public:
    explicit line_reader(input_file& input) : input_(input) {}

    std::optional<std::string_view> next() {
        if (!put_back_) {
            const std::uint64_t start = input_.position();
            line_ = input_.read_line();
            if (line_) ++number_;
            has_line_end_ = line_ && input_.position() > start + line_->size();
        }
        put_back_ = false;
        return line_;
    }

    // The next line with something on it, less the `padding` characters in front. A line that
    // begins with '#' is a comment, which is shown on `echo` when that is given.
    std::optional<std::string_view> next_data(std::string_view padding, console* echo = nullptr);

    // The line that was read last will be read again.
    void put_back() { put_back_ = true; }

    // Of the line that was read last. At the end of the input there is no text and no line end.
    std::string_view text() const { return line_.value_or(""); }
    long number() const { return number_; }
    bool has_line_end() const { return has_line_end_; }

private:
    input_file& input_;
    std::optional<std::string_view> line_;
    long number_ = 0;
    bool has_line_end_ = false;
    bool put_back_ = false;
};

constexpr bool is_exponent_letter(char c) { return to_upper(c) == 'E' || to_upper(c) == 'D'; }

// The text without the characters of `set` at its front.
std::string_view skip_any(std::string_view text, std::string_view set);

// Removes white space and an integer from the front of the text.
std::optional<int> take_integer(std::string_view& text);

// The same for a real, which must not break off in its exponent.
std::optional<double> take_real(std::string_view& text);

// The `Count` numbers that `take` finds at the front of the line. Each may follow white space, and
// each but the last is followed at once by `separator`.
template <std::size_t Count, class Number>
std::optional<std::array<Number, Count>> leading_numbers(
    std::string_view line, std::optional<Number> (*take)(std::string_view&),
    std::string_view separator = {}) {
    std::array<Number, Count> values{};
    for (std::size_t i = 0; i < Count; ++i) {
        if (i > 0) {
            if (!line.starts_with(separator)) return std::nullopt;
            line.remove_prefix(separator.size());
        }
        const auto value = take(line);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return values;
}

// The three reals with which the line begins, as leading_numbers reads them.
std::optional<vec3> leading_point(std::string_view line, std::string_view separator = {});

}  // namespace quintor
