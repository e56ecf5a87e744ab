#include "util/lib_tokenizer.h"

#include <algorithm>

#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool starts_identifier(char c) { return is_letter(c) || c == '_'; }

bool keyword_compare(std::string_view word, std::string_view keyword) {
    return equal_ignoring_case(word, keyword);
}

}  // namespace

lib_token lib_tokenizer::lib_next_token() {
    std::optional<char> c = lib_next_char();
    for (; c == '#'; c = lib_next_char()) lib_skip_line();
    if (!c) return {};

    if (*c == '"') {
        const auto text = lib_read_quoted();
        return text ? lib_token{TOK_STRING, *text} : lib_token{};
    }
    if (modes.words && starts_identifier(*c)) return read_identifier();
    if (is_digit(*c) || is_one_of(*c, "+-.")) return lib_read_number();
    if (*c > ' ' && *c <= '~') return read_plain_word();
    return {TOK_CHARACTER, text_.substr(at_++, 1)};
}

std::optional<std::int16_t> lib_tokenizer::lib_read_int() {
    const lib_token token = lib_next_token();
    if (token.code != TOK_INT) return std::nullopt;
    return static_cast<std::int16_t>(token.number);
}

std::optional<double> lib_tokenizer::lib_read_real() {
    const lib_token token = lib_next_token();
    if (token.code != TOK_INT && token.code != TOK_REAL) return std::nullopt;
    return token.number;
}

std::optional<std::string_view> lib_tokenizer::lib_read_word(std::string_view separators) {
    lib_skip_blanks();
    const std::size_t start = at_;
    const std::size_t end = text_.find_first_of(separators, start);
    at_ = std::min(end, text_.size());
    if (end == npos) return std::nullopt;
    skip_past(",\n");
    return text_.substr(start, end - start);
}

void lib_tokenizer::lib_skip_line() { skip_past("\n"); }

bool lib_tokenizer::lib_next_line() {
    if (!at_line_start()) lib_skip_line();
    return at_ < text_.size();
}

void lib_tokenizer::lib_rewind() {
    at_ = 0;
    modes = {};
}

int lib_tokenizer::lib_line() const {
    return 1 + static_cast<int>(std::ranges::count(text_.substr(0, at_), '\n'));
}

// Stops at the first character of the next token, without passing it.
std::optional<char> lib_tokenizer::lib_next_char() {
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (is_blank(c) && modes.blank_skips_line) {
            lib_skip_line();
        } else if (is_one_of(c, " \t\n,")) {
            ++at_;
        } else {
            return c;
        }
    }
    return std::nullopt;
}

lib_token lib_tokenizer::lib_read_number() {
    const std::size_t start = at_;

    // Passes the blanks behind a number and the one character behind them.
    const auto take_terminator = [this](std::string_view rest) {
        at_ = text_.size() - rest.size();
        lib_skip_blanks();
        return at_ < text_.size() ? text_[at_++] : '\n';
    };

    std::string_view rest = text_.substr(start);
    if (const auto value = scan_integer(rest); value && fit<std::int16_t>(*value)) {
        const char terminator = take_terminator(rest);
        if (terminator == ',' || (terminator == '\n' && modes.newline_ends_integer)) {
            return {TOK_INT, {}, static_cast<double>(*value)};
        }
    }
    rest = text_.substr(start);
    if (const auto value = scan_real(rest)) {
        take_terminator(rest);
        return {TOK_REAL, {}, *value};
    }
    at_ = start;
    return read_plain_word();
}

lib_token lib_tokenizer::read_identifier() {
    const std::size_t start = at_;
    while (at_ < text_.size() && (starts_identifier(text_[at_]) || is_digit(text_[at_]))) ++at_;
    const std::string_view word = text_.substr(start, at_ - start);
    if (keyword_compare(word, "begin")) return {TOK_BEGIN, word};
    if (keyword_compare(word, "end")) return {TOK_END, word};
    if (keyword_compare(word, "version")) return {TOK_VERSION, word};
    return {TOK_WORD, word};
}

lib_token lib_tokenizer::read_plain_word() {
    const auto word = lib_read_word(", \t\n");
    return word ? lib_token{TOK_WORD, *word} : lib_token{};
}

// Only a double quote that a comma follows closes the text.
std::optional<std::string_view> lib_tokenizer::lib_read_quoted() {
    const std::size_t start = ++at_;
    for (; at_ < text_.size() && text_[at_] != '\n'; ++at_) {
        if (text_[at_] != '"') continue;
        const std::string_view rest = trim_left(text_.substr(at_ + 1));
        if (!rest.starts_with(',')) continue;
        const std::string_view quoted = text_.substr(start, at_ - start);
        at_ = text_.size() - rest.size() + 1;
        return quoted;
    }
    return std::nullopt;
}

void lib_tokenizer::lib_skip_blanks() {
    at_ = std::min(text_.find_first_not_of(blanks, at_), text_.size());
}

void lib_tokenizer::skip_past(std::string_view characters) {
    const std::size_t found = text_.find_first_of(characters, at_);
    at_ = found == npos ? text_.size() : found + 1;
}

}  // namespace quintor
