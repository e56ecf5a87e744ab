/*
 * Cuts words off views in place, and formats printf text into strings, with a second pass where
 * the result is long.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quintor {

std::string to_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = to_upper(c);
    return upper;
}

std::string_view take_word(std::string_view& text, std::string_view separators) {
    // Where only separators are left, the search gives npos; the minimum then empties the text,
    // and the word is empty too.
    text.remove_prefix(std::min(text.find_first_not_of(separators), text.size()));
    const std::string_view word = text.substr(0, text.find_first_of(separators));
    text.remove_prefix(word.size());
    return word;
}

std::string format_text(const char* format, ...) {
    std::string text;
    va_list values;
    va_start(values, format);
    append_formatted(text, format, values);
    va_end(values);
    return text;
}

void append_formatted(std::string& text, const char* format, va_list values) {
    va_list again;
    // The first vsnprintf uses up its list, so a second pass needs a copy.
    va_copy(again, values);
    std::array<char, 256> line;
    const auto length = static_cast<std::size_t>(
        std::max(std::vsnprintf(line.data(), line.size(), format, values), 0));
    // 255 characters fit beside the NUL; 256 would be cut short and take the second pass.
    if (length < line.size()) {
        text.append(line.data(), length);
    } else {
        const std::size_t start = text.size();
        text.resize(start + length);
        std::vsnprintf(text.data() + start, length + 1, format, again);
    }
    va_end(again);
}

}  // namespace quintor
