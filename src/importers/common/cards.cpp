/*
 * Reads lines as cards and turns their fixed columns into text, numbers and points. The getters
 * work on the card in hand, so next() or advance() comes first. Real and whole numbers pass
 * through uncut_text, which ends the run if the input stops inside the field.
 */
#include "importers/common/cards.h"

#include <algorithm>

#include "platform/fatal.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace quintor {

bool card_reader::next() {
    // Once the end is reached nothing more is read, even if lines follow the end card.
    const auto line = ended_ ? std::nullopt : lines_.next();
    // An empty end_card needs its own test, since every line starts with the empty string.
    ended_ = !line || (!format_.end_card.empty() && line->starts_with(format_.end_card));
    card_ = ended_ ? std::string_view() : *line;
    return !ended_;
}

void card_reader::advance(int count) {
    for (; count > 0; --count) {
        if (!next()) fail_on_end();
    }
}

std::string_view card_reader::text(field where) const {
    // A column beyond the card gives an empty view; without the min, substr would throw.
    return card_.substr(std::min(where.column - 1, card_.size()), where.width);
}

std::string card_reader::text_with_line_end(field where) const {
    std::string part(text(where));
    // On a card of 10 characters, a field at column 8 of width 4 gets its 3 characters and the
    // line end. One at column 11 gets the line end alone, and one at column 12 nothing.
    const bool ends_in_field = card_.size() + 1 >= where.column && part.size() < where.width;
    if (ends_in_field && lines_.has_line_end()) part += '\n';
    return part;
}

std::string_view card_reader::uncut_text(field where) const {
    const std::string_view part = text(where);
    // A short field is normal on a line that was ended, but on a last line without a line end the
    // data was cut off.
    if (part.size() < where.width && !lines_.has_line_end()) fail_on_end();
    return part;
}

std::optional<int> card_reader::whole_number(field where) const {
    const std::string_view digits = trim(uncut_text(where));
    if (!std::ranges::all_of(digits, is_digit)) return std::nullopt;
    return leading_integer(digits);
}

double card_reader::real(field where) const {
    std::string_view number = uncut_text(where);
    // Tested before trimming, because afterwards a missing field would look like a blank one and
    // read as 0.
    if (number.empty()) fail_on_number();
    number = trim(number);
    if (number.empty()) return 0;
    // The scan takes what it reads off the front of `number`, so anything left over is a fault.
    const auto value = scan_real(number, exponent_letters::e_or_d);
    if (!value || !number.empty()) fail_on_number();
    return *value;
}

vec3 card_reader::point(field x) const {
    return {real(x), real({x.column + x.width, x.width}), real({x.column + 2 * x.width, x.width})};
}

void card_reader::warn(const char* format) const { con_.print(format, lines_.number()); }

void card_reader::fail(const char* format) const {
    warn(format);
    exit_program(exit_failure);
}

void card_reader::fail_on_end() const {
    fail("ERROR: The data ends inside a record at line %ld. EXITING\n");
}

std::string author_or_default(std::string_view text) {
    return std::string(trim(text).empty() ? no_author : text);
}

}  // namespace quintor
