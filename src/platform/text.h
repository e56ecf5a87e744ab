// ASCII character classes and small string helpers. None depends on the locale.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace quintor {

inline constexpr char ctrl_z = '\x1a';  // ends a text file
inline constexpr std::string_view blanks = " \t";

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_letter(char c) { return is_upper(c) || is_lower(c); }
constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_one_of(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}

constexpr char to_upper(char c) { return is_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
std::string to_upper(std::string_view text);

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_upper(a[i]) != to_upper(b[i])) return false;
    }
    return true;
}

constexpr std::string_view trim_left(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    return text;
}

constexpr std::string_view trim_right(std::string_view text) {
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::string_view trim(std::string_view text) { return trim_right(trim_left(text)); }

constexpr std::string_view up_to_nul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Removes the next word, and the separators before it, from the text. Empty when none is left.
std::string_view take_word(std::string_view& text, std::string_view separators = blanks);

// printf into a string.
[[gnu::format(printf, 1, 2)]] std::string format_text(const char* format, ...);
void append_formatted(std::string& text, const char* format, va_list values);

}  // namespace quintor
