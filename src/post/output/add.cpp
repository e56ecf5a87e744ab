// The way of a word into the block.
#include <algorithm>
#include <cmath>
#include <utility>

#include "post/output/blocks.h"

namespace quintor::post {

// A word passes its filters in a fixed order: letter set, feed rate, reference, repeated G code,
// unchanged value. Only enter() records a new position, so a word dropped on the way leaves the
// last position alone, and a mark set by Force() stays pending.
void block_writer::Add(letter c, double value, bool hard) {
    const bool second_set = job_.second_set_active;
    // A letter that has no counterpart in the second set becomes no_letter here and is dropped by
    // the next test.
    if (second_set && (c == m_.HCode || c == m_.VCode)) c = c == m_.HCode ? m_.HCode2 : m_.VCode2;
    if (c == no_letter) return;
    dialogue& ui = job_.ui;
    if (c == m_.PreSwapLetter && Round(value) == m_.PreSwapVal) swap_capture_ = true;
    require_format(c, value, hard);

    if (c == m_.FRateLetter) {
        if (second_set) return;
        ui.trace("Adding ", c, value, " Hard? ", hard);
        // F has to be added after the axis words, because entering one of them sets Moved; added
        // first, it would be missing from a motion block.
        if (!Moved && motion_sequence) {
            ui.trace("Not moved (no F neccesary) - Exiting Add. ");
            return;
        }
    }
    const std::optional<double> raw = hard ? value : resolve(Round(value), c);
    if (!raw) return;
    const double v = words.scaled(c, *raw);

    if (c == 'G' && (second_set || repeats_g_code(Round(v)))) return;
    if (c == m_.IncAbsLetter) switch_increments(v);
    // A control's position is unknown until the program first gives it.
    const bool is_axis =
        c == job_.HCode() || c == job_.VCode() || c == m_.DCode || c == m_.RotaryLetter;
    // With a tolerance of 0.001 and a last value of 10, 10.0004 counts as unchanged and 10.0006 as
    // new. An axis without a last value is written even when the move goes to zero.
    const bool unchanged = !forced_[c] && (!is_axis || words.has_last(c)) &&
                           std::abs(v - words.last(c)) < m_.Tolerance / 2;
    if (unchanged && m_.formats[c].Modal && motion_sequence) {
        ForceOrDiscard(c);
        return;
    }
    forced_[c] = false;
    enter(c, v, *raw);
}

void block_writer::Add(const SeqWord& sequence_word, const word_values& values) {
    given_ = values;
    Add(sequence_word.address, sequence_word.value, sequence_word.hard);
    // `more` is a span and does not own its values, so it is let go before the caller's array can
    // end. The point, d and rate stay for words added later to the same block, such as the EACH
    // word.
    given_.more = {};
    given_.of_arc = false;
}

void block_writer::require_format(letter c, double value, bool hard) {
    if (m_.formats[c].Defined) return;
    job_.ui.trace("Value: ", value, " Hard? :", hard);
    job_.ui.ErrorBox(
        joined("The letter \"", c, "\" has not been formatted in your POSTFORM file!"));
}

// Nothing when the reference calls for no word.
std::optional<double> block_writer::resolve(int index, letter c) {
    auto& Value = job_.Value;
    // Values handed over with the move win over the cases below, <H> and <V> included, and also
    // bypass their side effects.
    const auto given = std::ranges::find(given_.more, index, &reference_value::reference);
    std::optional<double> value;
    if (given != given_.more.end()) {
        value = given->value;
    } else {
        switch (index) {
            case ref::H: value = given_.at.h; break;
            case ref::V: value = given_.at.v; break;
            case ref::D: value = given_.d; break;
            case ref::FRATE: value = given_.rate; break;
            case ref::DIRECT: value = Value[ref::SPEED] == 0 ? m_.SpindleOff : Value[index]; break;
            case ref::LASTH: value = position_.h; break;
            case ref::LASTV: value = position_.v; break;
            case ref::LASTD: value = last_d_; break;
            case ref::LASTROTANG: value = last_rotary_; break;
            case ref::LASTTOOL: value = loaded_tool; break;
            case ref::BLOCK: value = static_cast<double>(lines.next_sequence_number()); break;
            case ref::COOL: value = coolant_code(); break;
            case ref::COOLANTOFF: value = m_.Coolant[0]; break;
            case ref::PLUNGE: value = job_.plunge_rate(); break;
            case ref::HOMEH:
            case ref::HOMEV:
                // The word takes the home stored so far. The job's new one is read by
                // report_home(), once the block is written and only while the axes are
                // incremental.
                home_report_ = true;
                value = index == ref::HOMEH ? home_.h : home_.v;
                break;
            case ref::TOOL:
            case ref::TOOL1: value = tool_number(index); break;
            case ref::DCOMP:
                if (Value[ref::DCOMP] != 0 && !job_.second_set_active) return Value[index];
                job_.ui.trace("Exiting Add for DComp because DComp = ", Value[ref::DCOMP],
                              "; SClear = ", Value[ref::SCLEAR], '.');
                return std::nullopt;
            case ref::SIDE:
                if (Value[ref::DCOMP] != 0) {
                    value = Value[index];
                    break;
                }
                job_.ui.trace("Exiting Add for SIDE; DComp = ", Value[ref::DCOMP],
                              "; SClear = ", Value[ref::SCLEAR], '.');
                return std::nullopt;
            case ref::NEXTTOOL:
                if (Value[index] == Value[ref::TOOL]) return std::nullopt;
                value = Value[index];
                break;
            case ref::PROGRAM:
                // The exchange comes first, so the flag is cleared even when the job has a number
                // and no question is put. The answer is kept for later <PROGRAM> words; without
                // one they give 0.
                if (std::exchange(job_.ask_program_number, false) && Value[index] == 0) {
                    asked_program_ = job_.ui.NumberQuestion(
                        "Enter the program NUMBER (the NUMBER only, NOT the letter !):", "1");
                }
                value = Value[index] != 0 ? Value[index] : asked_program_.value_or(0);
                break;
            default: value = Value[index];
        }
    }
    return words.mirrored() ? mirrored(index, *value, c) : *value;
}

// Whether and how a reference mirrors is decided here alone, for every word that a reference
// gives: a mirror image has its left and right the other way round, and its values along V and its
// angles turned over. The words of V change their sign as they are formatted, so a position along V
// changes it here only in a word of another letter.
double block_writer::mirrored(int index, double value, letter c) const {
    constexpr double full_turn_degrees = 360;
    switch (index) {
        case ref::V:
        case ref::LASTV:
        case ref::VCTR: return c == job_.VCode() ? value : -value;
        case ref::JVAL:
        case ref::VCDC:
        case ref::VVECTOR:
        case ref::TAPER: return -value;
        case ref::STARTANG:  // of a thread, its taper
        case ref::ENDANG:
            if (!given_.of_arc) return index == ref::STARTANG ? -value : value;
            // An arc's angle of 30 becomes 330, and 450 becomes 270. The outer fmod turns the 360
            // that an angle of 0 would give back into 0.
            return std::fmod(full_turn_degrees - std::fmod(value, full_turn_degrees),
                             full_turn_degrees);
        case ref::SWEEP: return given_.of_arc && !m_.ByQuadrants ? -value : value;
        case ref::SIDE:
            if (value == m_.DcompLeft) return m_.DcompRight;
            return value == m_.DcompRight ? m_.DcompLeft : value;
        default: return value;
    }
}

double block_writer::coolant_code() {
    const int number = Round(job_.Value[ref::COOL]);
    if (number < 0 || number >= std::ssize(m_.Coolant)) {
        job_.ui.ErrorBox(joined("Unknown coolant number: ", number, '.'));
    }
    return m_.Coolant[number];
}

double block_writer::tool_number(int index) {
    // Only <TOOL> switches the turret, and it does so before enter() picks the letters for it;
    // <TOOL1> just reports the first tool.
    if (index == ref::TOOL) {
        words.active_turret = Round(job_.Value[ref::TURRET]);
        job_.ui.trace("Active Turret is now ", words.active_turret, "------! ");
        if (job_.ui.PostDebug) job_.ui.ReadKeyUpper();
    }
    const double number = index == ref::TOOL ? job_.Value[ref::TOOL] : first_tool;
    if (m_.IncrementalTools <= 0) return number;
    const double stations = number - loaded_tool;
    // The turret is indexed forward only: with IncrementalTools at 8, going from tool 6 to tool 2
    // gives -4, which becomes 4.
    return stations < 0 ? stations + m_.IncrementalTools : stations;
}

bool block_writer::IsModalG(int code) const {
    return motion_sequence && std::ranges::find(m_.ModalG, code) != m_.ModalG.end();
}

bool block_writer::repeats_g_code(int code) {
    // The code is recorded before the modal test, so setup sequences and codes that are not modal
    // count too. Only the latest is kept: after G1 and G40, another G1 is no repeat.
    if (std::exchange(last_g_code_, code) != code || !IsModalG(code)) return false;
    job_.ui.trace("Exiting Add modalG.");
    return true;
}

void block_writer::switch_increments(double code) {
    if (code == m_.AbsCode) words.IncrementalAxes = false;
    // A code that is neither of the two leaves the mode as it is.
    if (code != m_.IncCode) return;
    words.IncrementalAxes = true;
    for (const letter c : {job_.HCode(), job_.VCode(), m_.DCode, m_.RotaryLetter}) {
        words.SetIncFlag(c);
    }
}

void block_writer::ForceOrDiscard(letter c) {
    const LetterFormat& format = m_.formats[c];
    job_.ui.trace(format.Forced ? "  FORCING: >" : "  Discarding: >", c, '<');
    // A forced letter goes out bare, without a number. It counts as a word of the block, but does
    // not by itself set Moved.
    if (format.Forced) Words.push_back({c, format.OutChar, {}});
}

// `raw` is the value in the toolpath's units.
void block_writer::enter(letter c, double value, double raw) {
    const bool had_moved = Moved;
    if (c == m_.RotaryLetter) {
        Moved = true;
        // <LASTROTANG> gives back the job's angle, not the scaled value of this word.
        last_rotary_ = job_.Value[ref::ROTANGLE];
    }
    const bool is_h = c == job_.HCode();
    const bool is_v = c == job_.VCode();
    if (is_h || is_v || c == m_.DCode) Moved = true;
    // This value is stored as it is, without the increment step, and is kept so that later D words
    // can be written relative to it: after 50, a D of 48 goes out as -2. A letter shared with H or
    // V is handled as that axis instead.
    if (c == m_.DRapidCode && !is_h && !is_v) {
        d_rapid_value_ = value;
        store(c, c, value);
        return;
    }

    const bool is_d = c == m_.DCode && !is_h && !is_v;
    // The position is kept in the toolpath's units and is set before CheckInc, so it follows the
    // move even when no number is left to write.
    if (is_h) position_.h = raw;
    if (is_v) position_.v = raw;
    if (is_d) last_d_ = raw;
    const std::optional<double> number = words.CheckInc(c, value);
    if (!number) {
        ForceOrDiscard(c);
        return;
    }

    const letter address = words.active_turret == 2 ? on_second_turret(c) : c;
    if (address != no_letter) {
        require_format(address, *number, true);
        store(address, c, is_d ? *number - d_rapid_value_ : *number);
    } else if (!had_moved) {
        Moved = false;
        job_.ui.trace("FALSE move!");
    }
}

// Empty for an axis that the second turret does not have.
letter block_writer::on_second_turret(letter c) {
    if (c == job_.HCode()) return m_.HCode2;
    if (c != job_.VCode()) return c == m_.DCode ? m_.DCode2 : c;
    if (m_.VCode2 != no_letter) job_.ui.trace("Using VCode2.");
    return m_.VCode2;
}

// The word takes its format and its place from `address`, and its printed letter from `requested`.
void block_writer::store(letter address, letter requested, double value) {
    word stored{address, m_.formats[requested].OutChar, words.FormatWord(address, value)};
    if (stored.printed == no_letter && stored.text.empty()) return;
    // The sums add up the text as written, rounding included, so they show where the control ends
    // up: three steps of 0.3333 written as 0.333 add up to 0.999.
    if (words.is_incremental(stored.printed)) {
        if (stored.printed == job_.VCode()) sums_since_home_.v += words.ReadBackWord(stored.text);
        if (stored.printed == job_.HCode()) sums_since_home_.h += words.ReadBackWord(stored.text);
    }
    Words.push_back(std::move(stored));
}

// Marks the letter and leaves its last value alone, so that <LASTH> and increments stay true.
void block_writer::Force(ref::index reference) {
    if (reference == ref::FRATE) {
        words.forget_last(m_.FRateLetter);
    } else if (!words.IncrementalAxes) {
        forced_[reference == ref::H ? job_.HCode() : job_.VCode()] = true;
    }
}

void block_writer::forget_g_code() {
    // Both marks are needed: repeats_g_code() looks at the last code and Add() at the unchanged
    // value, and either could drop the word alone.
    last_g_code_.reset();
    forced_['G'] = true;
}

bool block_writer::SamePosition(point to) const {
    // The second set must always end the block that the first one began.
    if (job_.second_set_active || forced_[m_.HCode] || forced_[m_.VCode]) return false;
    // Until both axes have been written, position_ is only a starting value, so a first move to 0,
    // 0 must not pass for one already made.
    if (!words.has_last(m_.HCode) || !words.has_last(m_.VCode)) return false;
    // A letter that is not modal is written even when unchanged, so equal points are not enough.
    return to == position_ && m_.formats[m_.HCode].Modal && m_.formats[m_.VCode].Modal;
}

}  // namespace quintor::post
