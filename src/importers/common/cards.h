// Card files: lines whose fields stand in fixed columns. Columns count from 1.
#pragma once

#include <string>

#include "importers/common/lines.h"

namespace quintor {

struct field {
    std::size_t column;
    std::size_t width;
};

struct card_format {
    const char* number_fault = nullptr;  // the message for a bad number field, as for `fail`
    std::string_view end_card = {};      // a card that begins with this ends the input
};

// Holds one card at a time. A fault in the file ends the run with a message and status 1.
class card_reader {
public:
    card_reader(input_file& input, console& con, const card_format& format)
        : lines_(input), con_(con), format_(format) {}

    // Reads the next card; false at the end.
    bool next();

    // Goes on by `count` cards that the record in hand must have.
    void advance(int count = 1);

    // The next card will be this one again.
    void put_back() { lines_.put_back(); }

    // A blank beyond the end of the card.
    char at(std::size_t column) const { return column <= card_.size() ? card_[column - 1] : ' '; }

    // As much of the field as the card has; with_line_end counts the line end as a column.
    std::string_view text(field where) const;
    std::string text_with_line_end(field where) const;

    // Digits with blanks around them; blanks alone are 0. Nothing for anything else.
    std::optional<int> whole_number(field where) const;

    // A blank field is 0. One that is missing, or is no number, is a fault.
    double real(field where) const;

    // Three fields side by side, of which `x` is the first.
    vec3 point(field x) const;

    // `format` takes the number of this card as a long.
    void warn(const char* format) const;
    [[noreturn]] void fail(const char* format) const;
    [[noreturn]] void fail_on_number() const { fail(format_.number_fault); }

private:
    // The text of a field within which the input must not end.
    std::string_view uncut_text(field where) const;
    [[noreturn]] void fail_on_end() const;

    line_reader lines_;
    console& con_;
    card_format format_;
    std::string_view card_;
    bool ended_ = false;
};

inline constexpr std::string_view no_author = " NO AUTHOR";
inline constexpr std::string_view no_title = " NO TITLE ";

// The text, or no_author when it is blank.
std::string author_or_default(std::string_view text);

}  // namespace quintor
