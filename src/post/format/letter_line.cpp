// A letter-format line, such as "X C10 S2 +->4.4 x LIMIT -999 999 MODAL".
#include <algorithm>

#include "platform/numbers.h"
#include "platform/text.h"
#include "post/format/parser.h"

namespace quintor::post {
namespace {

constexpr letter first_address = '!';
constexpr letter last_address = 'z';
constexpr std::size_t max_column_digits = 4;

void step(std::string_view& pattern, std::size_t count = 1) {
    pattern.remove_prefix(std::min(count, pattern.size()));
}

bool take(std::string_view& pattern, char c) {
    if (!pattern.starts_with(c)) return false;
    step(pattern);
    return true;
}

std::optional<int> take_digit(std::string_view& pattern) {
    if (pattern.empty() || !is_digit(pattern.front())) return std::nullopt;
    const int digit = pattern.front() - '0';
    step(pattern);
    return digit;
}

bool at_word_end(std::string_view pattern) { return pattern.empty() || pattern.front() == ' '; }

void parse_field(format_parser& parser, letter address, std::string_view& pattern) {
    LetterFormat& format = parser.m.formats[address];
    if (take(pattern, 'C')) {
        const auto digits = pattern.substr(0, std::min(pattern.find(' '), max_column_digits));
        const auto column = parse_integer(digits);
        if (!column || !is_digit(digits.front())) {
            parser.FormatError(joined("The COLUMN number is messed up for letter ", address, '.'));
        }
        format.Column = static_cast<int>(*column);
        step(pattern, digits.size() + 1);
    }
    if (take(pattern, 'S')) {
        const auto spaces = take_digit(pattern);
        if (!spaces) {
            parser.ui.say_line("I can't find the number of SPACES for the letter: ", address,
                               " Therefore...");
            parser.FormatError(
                "(There should be a numeral after the S, or the S shouldn't be there!)");
        }
        format.Spaces = *spaces;
        step(pattern);
    }
}

void parse_digits(format_parser& parser, letter address, std::string_view& pattern) {
    LetterFormat& format = parser.m.formats[address];
    format.Plus = take(pattern, '+');
    format.Minus = take(pattern, '-');
    format.LeadingZeros = !take(pattern, '>');
    const auto before = take_digit(pattern);
    if (!before) {
        parser.FormatError(joined(
            "I can't find the number of places BEFORE the decimal for the letter: ", address));
    }
    format.Before = *before;
    if (at_word_end(pattern)) {
        format.TrailingZeros = true;
        return;
    }
    format.Comma = take(pattern, ',');
    format.DecimalPoint = format.Comma || take(pattern, '.');
    if (at_word_end(pattern)) return;

    format.TrailingZeros = !take(pattern, '>');
    const auto decimals = take_digit(pattern);
    if (!decimals) {
        parser.FormatError(
            joined("I can't find the number of decimal places for the letter: ", address, '.'));
    }
    format.Decimals = *decimals;
}

// Leaves the options in CurrentLine.
letter parse_output_character(format_parser& parser, letter address, std::string_view rest) {
    parser.CurrentLine = to_upper(rest);
    std::string written(rest);
    const std::string word = NextWord(written);
    if (word.empty()) return parser.m.fixed_columns() ? ' ' : address;
    if (word.size() > 2) return address;
    if (word.size() == 2 && word != "\"\"") {
        parser.FormatError(
            joined("I can't find the \"Output\" character for the letter: ", address));
    }
    NextWord(parser.CurrentLine);
    return word.size() == 1 ? first_letter(word) : no_letter;
}

void parse_options(format_parser& parser, LetterFormat& format) {
    while (true) {
        const std::string option = NextWord(parser.CurrentLine);
        if (option.empty()) return;
        if (option == "LIMIT") {
            format.LimitLow = parser.NextNumber();
            format.LimitHigh = parser.NextNumber();
        } else if (option == "INC") {
            format.Incremental = true;
        } else if (option == "INCFROM") {
            format.IncFrom = parser.next_letter();
            format.Incremental = true;
        } else if (option == "INCSIGN") {
            format.IncSign = true;
        } else if (option == "MODAL") {
            format.Modal = true;
        } else if (option == "FORCE") {
            format.Forced = true;
        } else if (option == "ADD") {
            format.AddValue = parser.NextNumber();
        } else if (option == "MULT") {
            format.Mult = parser.NextNumber();
        } else {
            parser.FormatError(joined("I don't recognize the word \"", option,
                                      "\" in the Letter format section."));
        }
    }
}

void check_columns(format_parser& parser, letter address) {
    const LetterFormat& format = parser.m.formats[address];
    if (format.Column + format.Spaces > parser.m.LineSpaces) {
        parser.FormatError(joined("The COLUMN # and/or SPACE # will cause the ", address,
                                  " word to run off the line!"));
    }
    if (format.Column == 0 && format.OutChar != ' ' && format.OutChar != no_letter) {
        parser.FormatError(
            joined("The COLUMN for ", address, " can be 0 only if there is NO output letter."));
    }
}

}  // namespace

void ParseLetterFormat(format_parser& parser, letter address) {
    if (address < first_address || address > last_address) {
        parser.FormatError(joined("The character \"", address, "\" cannot be an address letter."));
    }
    LetterFormat& format = parser.m.formats[address];
    if (format.Defined) {
        parser.FormatError(joined("You have formatted the letter \"", address, "\" Twice!"));
    }
    format.Defined = true;
    format.Modal = false;

    // As written, but without the comment, whose first word could pass for an output character.
    const std::string written = parser.written_line.substr(0, parser.CurrentLine.size());
    std::string_view rest = written;
    parse_field(parser, address, rest);
    parse_digits(parser, address, rest);
    take(rest, ' ');
    format.OutChar = parse_output_character(parser, address, rest);
    parse_options(parser, format);
    if (parser.m.fixed_columns()) check_columns(parser, address);
    parser.m.Order.push_back(address);
}

}  // namespace quintor::post
