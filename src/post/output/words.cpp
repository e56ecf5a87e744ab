/*
 * Turns a value for a letter into the text of its NC word. The value is first scaled and checked
 * against the letter's limits, then compared with the last value, which may make it an increment
 * or leave nothing to write, and then given its digits, padding and sign. The last values are the
 * shared state: they are kept in scaled units and replaced by the comparison, so scaling has to
 * come before it. The functions that predict a written position undo the scaling and leave that
 * state alone.
 */
#include "post/output/words.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/numbers.h"

namespace quintor::post {
namespace {

// Indexed by a letter's Decimals, which must therefore lie between 0 and 9.
constexpr std::array<double, 10> powers_of_ten = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double counts_as_zero = 5e-05;
constexpr double too_many_digits = 1e18;
constexpr std::size_t longest_safe_text = 13;

void pad_left(std::string& text, int width, char fill) {
    if (std::ssize(text) < width) text.insert(0, width - text.size(), fill);
}

// `units` counts the last decimal.
std::string digits_of(std::uint64_t units, const LetterFormat& format) {
    std::string text = std::to_string(units);
    // At least one digit is kept before the point: 5 units with three decimals become "0005" and
    // then "0.005", or "000.005" with LeadingZeros and a Before of 3.
    pad_left(text, format.Decimals + (format.LeadingZeros ? std::max(format.Before, 1) : 1), '0');
    const std::size_t point = text.size() - format.Decimals;
    while (!format.TrailingZeros && text.size() > point && text.back() == '0') text.pop_back();
    if (format.DecimalPoint) text.insert(point, 1, format.Comma ? ',' : '.');
    return text;
}

void put_sign(std::string& text, bool negative, const LetterFormat& format) {
    if (negative && format.Minus) {
        text.insert(0, 1, '-');
    } else if (format.Plus) {
        text.insert(0, 1, '+');
    } else {
        pad_left(text, std::min(format.Spaces, static_cast<int>(text.size()) + 1), ' ');
    }
}

}  // namespace

word_formatter::word_formatter(post_job& job) : IncrementalAxes(job.m.IncrementalAxes), job_(job) {
    for (std::size_t c = 0; c < index_count; ++c) incremental_[c] = job.m.formats[c].Incremental;
}

double word_formatter::scaled(letter c, double value) {
    const LetterFormat& format = job_.m.formats[c];
    const double v = value * format.Mult + format.AddValue;
    // Equal limits stand for no limits. A value beyond them that is let pass goes on unclamped.
    if (format.LimitLow != format.LimitHigh && (v > format.LimitHigh || v < format.LimitLow)) {
        warn(joined("The code required (", c, ShortText(v), ") is beyond it's \"Limits\" (",
                    ShortText(format.LimitLow), " to ", ShortText(format.LimitHigh), ")."));
    }
    return v;
}

// With IncrementalAxes off, the axis letters stay absolute even when flagged, while other flagged
// letters still write increments. HCode and VCode count as axes here only until the second letter
// set is active.
bool word_formatter::writes_increment(letter c) const {
    if (!incremental_[c]) return false;
    if (IncrementalAxes) return true;
    const machine& m = job_.m;
    const bool is_main_axis = !job_.second_set_active && (c == m.HCode || c == m.VCode);
    return !is_main_axis && c != m.DCode && c != m.RotaryLetter;
}

std::optional<double> word_formatter::CheckInc(letter c, double value) {
    const LetterFormat& format = job_.m.formats[c];
    double& last = last_[c];
    written_[c] = true;
    if (format.IncSign) {
        // The number stays absolute and its sign only tells the direction of the change: going
        // from 90 to 45 gives -45.
        const bool falls = value < last && c != job_.m.RotaryLetter;
        last = value;
        return falls ? -std::abs(value) : std::abs(value);
    }
    if (!writes_increment(c)) return last = value;

    if (job_.ui.PostDebug) {
        job_.ui.trace("Checking >", c, "<; Value = ", ShortText(value),
                      "; Last = ", ShortText(last));
    }
    const letter base = format.IncFrom != no_letter ? format.IncFrom : c;
    const double from = last_[base];
    const bool too_small = std::abs(value - from) < job_.m.Tolerance / 2;
    // Counted from another letter's position, a skipped step leaves nothing owed, so this letter's
    // value is recorded either way.
    if (base != c) {
        last = value;
        return too_small ? std::nullopt : std::optional(value - from);
    }

    // A step that is not written stays owed, and both ends of a step are rounded before they are
    // subtracted: so the written increments add up to the position, however many they are.
    if (too_small) return std::nullopt;
    last = value;
    // With three decimals, going from 0 to 1.0004 and on to 2.0008 writes 1.000 and 1.001, which
    // add up to the rounded 2.001.
    const double scale = digits_per_unit(c);
    return (std::round(value * scale) - std::round(from * scale)) / scale;
}

std::uint64_t word_formatter::in_last_digits(letter c, double value) {
    const double units = std::round(std::abs(value) * digits_per_unit(c));
    // Negated so that NaN is caught along with values that are too large.
    if (!(units < too_many_digits)) {
        job_.ui.say_line("I am trying to format a real number for address ", c,
                         ", but it is WAY too");
        job_.ui.ErrorBox("large for the NC to handle.");
    }
    return static_cast<std::uint64_t>(units);
}

std::string word_formatter::FormatWord(letter c, double value) {
    const LetterFormat& format = job_.m.formats[c];
    dialogue& ui = job_.ui;
    if (c == 'F') ui.trace("Formatting F to ", value);
    if (c == '/') ui.trace("Pre, Post: ", format.Before, ' ', format.Decimals);
    ui.trace("Turret, RevT2, Ch, Val: ", active_turret, ' ', job_.m.RevTurret2, ' ', c, ' ', value);
    if (mirrored() && c == job_.VCode()) {
        value = -value;
        ui.trace("Reversed!");
    }

    std::string text;
    std::uint64_t units = 0;
    const bool has_digits = format.Before != 0 || format.Decimals != 0;
    if (has_digits && std::abs(value) < counts_as_zero && !format.TrailingZeros) {
        text = "0";
    } else if (has_digits) {
        units = in_last_digits(c, value);
        text = digits_of(units, format);
        // From here on the value only settles the sign, since the digits were taken from its size.
        if (format.Reversed) value = -value;
        if (is_diameter(c)) value *= 2;
    }

    ui.trace("Temp before spaces: >", text, '<');
    pad_left(text, format.Spaces - 1, ' ');
    if (!format.DecimalPoint && !format.LeadingZeros && !text.empty()) {
        // Takes off the zeros of digits_of but leaves the last character: "0005" becomes "5" and
        // "0000" becomes "0".
        text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    }
    // A tiny negative value keeps its minus only if a digit shows: -0.00003 with TrailingZeros has
    // it at five decimals, where units is 3, but not at three.
    put_sign(text, value < -counts_as_zero || (value < 0 && units != 0), format);
    if (c == 'Z' || c == 'G') ui.trace("Temp (Z): >", text, '<');

    if (text.size() > longest_safe_text) {
        warn(
            joined("The number (", text, ") formatted for the \"", c, "\" word may be a problem."));
    }
    return text;
}

// A word that the user must let pass is not written when nobody is there to answer.
void word_formatter::warn(std::string_view message) {
    if (job_.ui.WarningBox(message)) return;
    job_.ui.ErrorBox(
        joined(message, LineBreak, "Nobody is there to let it pass, at record ", job_.record, '.'));
}

double word_formatter::ReadBackWord(std::string_view text) {
    std::string number(text);
    std::erase(number, ' ');  // a fixed width puts blanks behind the sign too
    std::ranges::replace(number, ',', '.');
    if (number.find('.') == std::string::npos) number += ".0";
    const auto value = parse_real(number);
    if (!value) job_.ui.ErrorBox(joined("I can't check the incremental value of >", text, "<."));
    return *value;
}

double word_formatter::digits_per_unit(letter c) const {
    // A unit of radius is two of diameter, so three decimals give 2000 steps instead of 1000.
    return powers_of_ten[job_.m.formats[c].Decimals] * (is_diameter(c) ? 2 : 1);
}

double word_formatter::resolution(letter c) const {
    if (c == no_letter) return 0;
    return 1 / (digits_per_unit(c) * std::abs(job_.m.formats[c].Mult));
}

double word_formatter::as_written(letter c, double value) const {
    const LetterFormat& format = job_.m.formats[c];
    const double scale = digits_per_unit(c);
    // Rounds on the scaled side, where the digits are: with Mult 2, AddValue 1 and two decimals,
    // 0.123 goes to 1.246, is written as 1.25 and comes back as 0.125.
    const double written = std::round((value * format.Mult + format.AddValue) * scale) / scale;
    return (written - format.AddValue) / format.Mult;
}

double word_formatter::axis_position(letter c, double value) const {
    const LetterFormat& format = job_.m.formats[c];
    // The last value is held scaled, so it is brought back to toolpath units first; the difference
    // is scaled again to meet the same threshold as in CheckInc.
    const double last = (last_[c] - format.AddValue) / format.Mult;
    const bool stays = has_last(c) && (format.Modal || writes_increment(c)) &&
                       std::abs((value - last) * format.Mult) < job_.m.Tolerance / 2;
    return as_written(c, stays ? last : value);
}

}  // namespace quintor::post
