/*
 * Reduces the file to lines of statement text and hands out the numbers of one statement at a
 * time. rest_ is the unread tail of the current line; once it is used up, continue_statement
 * fetches another line, and puts it back if a '=' shows that it opens the next statement. Since
 * vda_read_line clears rest_, begin_parameters has to come before the first number is read.
 */
#include "importers/vdaload/statements.h"

#include "platform/text.h"

namespace quintor {
namespace {

constexpr std::size_t statement_columns = 72;  // a sequence number may follow
constexpr std::string_view number_characters = "0123456789+-.EeDd";

constexpr bool is_separator(char c) { return c == ',' || is_space(c); }
constexpr bool begins_statement(std::string_view line) { return is_one_of('=', line); }

}  // namespace

// "P1 = POINT / 1,2,3" gives "P1" and "POINT / 1,2,3". Only the first '=' divides the line.
vda_statement split_statement(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return {{}, line};
    return {trim_right(line.substr(0, equals)), trim_left(line.substr(equals + 1))};
}

std::optional<std::string_view> vda_scanner::vda_read_line() {
    rest_ = {};
    while (auto line = lines_.next()) {
        if (line->starts_with("$$")) {
            ++comments_;
            continue;
        }
        // The columns count from the line's start, also where a '$' stands in the first.
        std::string_view text = line->substr(0, statement_columns);
        if (text.starts_with('$')) text.remove_prefix(1);
        text = trim_left(text);
        if (text.empty()) continue;
        // back() needs a character, and the check above ensures that one is left.
        announces_more_ = is_one_of(trim_right(text).back(), ",/");
        return text;
    }
    ended_ = true;
    return std::nullopt;
}

bool vda_scanner::continue_statement() {
    const auto line = vda_read_line();
    if (!line || begins_statement(*line)) {
        put_back();
        return false;
    }
    rest_ = *line;
    return true;
}

bool vda_scanner::begin_parameters(std::string_view rest) {
    rest_ = trim_left(rest);
    if (rest_.empty() && !continue_statement()) return false;
    if (!rest_.starts_with('/')) return false;
    rest_.remove_prefix(1);
    return true;
}

// A run of separators counts as one, also across lines, so "1,,2" holds two numbers and not an
// empty one between them.
bool vda_scanner::find_number() {
    do {
        while (!rest_.empty() && is_separator(rest_.front())) rest_.remove_prefix(1);
    } while (rest_.empty() && continue_statement());
    return !rest_.empty();
}

std::optional<std::size_t> vda_scanner::vda_read_int() {
    const auto count = find_number() ? take_integer(rest_) : std::nullopt;

    // The decimals of "2.5" must not pass for the next number.
    if (!count || *count < 1 || rest_.starts_with('.')) return std::nullopt;
    return *count;
}

std::optional<double> vda_scanner::vda_read_real() {
    return find_number() ? take_real(rest_) : std::nullopt;
}

std::optional<vec3> vda_scanner::vda_read_point() {
    const auto x = vda_read_real();
    const auto y = vda_read_real();
    const auto z = vda_read_real();
    if (!x || !y || !z) return std::nullopt;
    return vec3{*x, *y, *z};
}

void vda_scanner::vda_skip_statement() {
    while (continue_statement()) {
    }
}

bool vda_scanner::discard_statement() {
    // Found before the skip, which replaces rest_. If the file breaks off at "1.5E", the number
    // may lack its end.
    const bool in_number =
        !has_line_end() && !rest_.empty() && skip_any(rest_, number_characters).empty();
    if (ended_ || in_number) return false;
    vda_skip_statement();
    return !(ended_ && announces_more_);
}

}  // namespace quintor
