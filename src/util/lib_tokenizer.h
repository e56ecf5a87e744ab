// The tokens of the tool and material libraries.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quintor {

enum lib_token_code {
    TOK_EOF = 0,
    TOK_BEGIN = 128,
    TOK_END = 129,
    TOK_VERSION = 130,
    TOK_WORD = 200,
    TOK_STRING = 201,
    TOK_INT = 202,
    TOK_REAL = 203,
    TOK_CHARACTER = 256  // any one that is not printable ASCII
};

struct lib_token {
    lib_token_code code = TOK_EOF;
    std::string_view text;  // of a word, a string or a character
    double number = 0;      // of an integer, which fits 16 bits, or a real
};

// All are on between entries and off inside one.
struct lib_modes {
    bool blank_skips_line = true;      // so only the first token of a line counts
    bool newline_ends_integer = true;  // else an integer needs its comma
    bool words = true;                 // keywords are recognised
};

// Reads text whose every line ends with LF. A copy is a bookmark.
class lib_tokenizer {
public:
    explicit lib_tokenizer(std::string_view text) : text_(text) {}

    lib_modes modes;

    lib_token lib_next_token();
    std::optional<std::int16_t> lib_read_int();
    std::optional<double> lib_read_real();

    // The word up to a separator; what follows it is dropped up to the next comma or line end.
    std::optional<std::string_view> lib_read_word(std::string_view separators);

    void lib_skip_line();

    // Moves on to the start of a line, unless it is there; false at the end of the text.
    bool lib_next_line();

    bool at_line_start() const { return at_ == 0 || text_[at_ - 1] == '\n'; }
    void lib_rewind();
    int lib_line() const;

private:
    std::optional<char> lib_next_char();
    lib_token lib_read_number();
    lib_token read_identifier();
    lib_token read_plain_word();
    std::optional<std::string_view> lib_read_quoted();
    void lib_skip_blanks();
    void skip_past(std::string_view characters);

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace quintor
