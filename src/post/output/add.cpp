// The way of a word into the block.
#include <algorithm>
#include <cmath>
#include <utility>

#include "post/output/blocks.h"

namespace quintor::post {

void block_writer::Add(letter c, double value, bool hard) {
    const bool second_set = job_.second_set_active;
    if (second_set && (c == m_.HCode || c == m_.VCode)) c = c == m_.HCode ? m_.HCode2 : m_.VCode2;
    if (c == no_letter) return;
    dialogue& ui = job_.ui;
    if (c == m_.PreSwapLetter && Round(value) == m_.PreSwapVal) swap_capture_ = true;
    require_format(c, value, hard);

    if (c == m_.FRateLetter) {
        if (second_set) return;
        ui.trace("Adding ", c, value, " Hard? ", hard);
        if (!Moved && motion_sequence) {
            ui.trace("Not moved (no F neccesary) - Exiting Add. ");
            return;
        }
    }
    const std::optional<double> raw = hard ? value : resolve(Round(value));
    if (!raw) return;
    const double v = words.scaled(c, *raw);

    if (c == 'G' && (second_set || repeats_g_code(Round(v)))) return;
    if (c == m_.IncAbsLetter) switch_increments(v);
    // A control's position is unknown until the program first gives it.
    const bool is_axis =
        c == job_.HCode() || c == job_.VCode() || c == m_.DCode || c == m_.RotaryLetter;
    const bool unchanged = !forced_[c] && (!is_axis || words.has_last(c)) &&
                           std::abs(v - job_.Last[c]) < m_.Tolerance / 2;
    if (unchanged && m_.formats[c].Modal && motion_sequence) {
        ForceOrDiscard(c);
        return;
    }
    forced_[c] = false;
    enter(c, v, *raw);
}

void block_writer::require_format(letter c, double value, bool hard) {
    if (m_.formats[c].Defined) return;
    job_.ui.trace("Value: ", value, " Hard? :", hard);
    job_.ui.ErrorBox(
        joined("The letter \"", c, "\" has not been formatted in your POSTFORM file!"));
}

// Nothing when the reference calls for no word.
std::optional<double> block_writer::resolve(int index) {
    auto& Value = job_.Value;
    const auto& Last = job_.Last;
    switch (index) {
        case ref::DIRECT: return Value[ref::SPEED] == 0 ? m_.SpindleOff : Value[index];
        case ref::LASTH: return Last[ref::H];
        case ref::LASTV: return Last[ref::V];
        case ref::LASTD: return Last[ref::D];
        case ref::LASTROTANG: return Last[ref::ROTANGLE];
        case ref::LASTTOOL: return Last[ref::TOOL];
        case ref::BLOCK: return static_cast<double>(lines.next_sequence_number());
        case ref::COOL: return coolant_code();
        case ref::COOLANTOFF: return m_.Coolant[0];
        case ref::PLUNGE: return job_.plunge_rate();
        case ref::HOMEH:
        case ref::HOMEV: home_report_ = true; return Last[index];
        case ref::TOOL:
        case ref::TOOL1: return tool_number(index);
        case ref::DCOMP:
            if (Value[ref::DCOMP] != 0 && !job_.second_set_active) return Value[index];
            job_.ui.trace("Exiting Add for DComp because DComp = ", Value[ref::DCOMP],
                          "; SClear = ", Value[ref::SCLEAR], '.');
            return std::nullopt;
        case ref::SIDE:
            if (Value[ref::DCOMP] != 0) return compensation_side();
            job_.ui.trace("Exiting Add for SIDE; DComp = ", Value[ref::DCOMP],
                          "; SClear = ", Value[ref::SCLEAR], '.');
            return std::nullopt;
        case ref::NEXTTOOL:
            if (Value[index] == Value[ref::TOOL]) return std::nullopt;
            return Value[index];
        case ref::PROGRAM:
            if (std::exchange(job_.ask_program_number, false) && Value[index] == 0) {
                Value[index] = job_.ui.NumberQuestion(
                    "Enter the program NUMBER (the NUMBER only, NOT the letter !):", "1");
            }
            return Value[index];
        default: return Value[index];
    }
}

// A mirror image has its left and right the other way round.
double block_writer::compensation_side() const {
    const double side = job_.Value[ref::SIDE];
    if (!words.mirrored()) return side;
    if (side == m_.DcompLeft) return m_.DcompRight;
    return side == m_.DcompRight ? m_.DcompLeft : side;
}

double block_writer::coolant_code() {
    const int number = Round(job_.Value[ref::COOL]);
    if (number < 0 || number >= std::ssize(m_.Coolant)) {
        job_.ui.ErrorBox(joined("Unknown coolant number: ", number, '.'));
    }
    return m_.Coolant[number];
}

double block_writer::tool_number(int index) {
    if (index == ref::TOOL) {
        words.active_turret = Round(job_.Value[ref::TURRET]);
        job_.ui.trace("Active Turret is now ", words.active_turret, "------! ");
        if (job_.ui.PostDebug) job_.ui.ReadKeyUpper();
    }
    if (m_.IncrementalTools <= 0) return job_.Value[index];
    const double stations = job_.Value[index] - job_.Last[ref::TOOL];
    return stations < 0 ? stations + m_.IncrementalTools : stations;
}

bool block_writer::IsModalG(int code) const {
    return motion_sequence && std::ranges::find(m_.ModalG, code) != m_.ModalG.end();
}

bool block_writer::repeats_g_code(int code) {
    if (std::exchange(last_g_code_, code) != code || !IsModalG(code)) return false;
    job_.ui.trace("Exiting Add modalG.");
    return true;
}

void block_writer::switch_increments(double code) {
    if (code == m_.AbsCode) words.IncrementalAxes = false;
    if (code != m_.IncCode) return;
    words.IncrementalAxes = true;
    for (const letter c : {job_.HCode(), job_.VCode(), m_.DCode, m_.RotaryLetter}) {
        words.SetIncFlag(c);
    }
}

void block_writer::ForceOrDiscard(letter c) {
    const LetterFormat& format = m_.formats[c];
    job_.ui.trace(format.Forced ? "  FORCING: >" : "  Discarding: >", c, '<');
    if (format.Forced) Words.push_back({c, format.OutChar, {}});
}

// `raw` is the value in the toolpath's units.
void block_writer::enter(letter c, double value, double raw) {
    const bool had_moved = Moved;
    if (c == m_.RotaryLetter) {
        Moved = true;
        job_.Last[ref::ROTANGLE] = job_.Value[ref::ROTANGLE];
    }
    const bool is_h = c == job_.HCode();
    const bool is_v = c == job_.VCode();
    if (is_h || is_v || c == m_.DCode) Moved = true;
    if (c == m_.DRapidCode && !is_h && !is_v) {
        d_rapid_value_ = value;
        store(c, c, value);
        return;
    }

    const bool is_d = c == m_.DCode && !is_h && !is_v;
    if (is_h || is_v || is_d) job_.Last[is_h ? ref::H : is_v ? ref::V : ref::D] = raw;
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
    if (words.is_incremental(stored.printed)) {
        if (stored.printed == job_.VCode()) sums_since_home_.v += words.ReadBackWord(stored.text);
        if (stored.printed == job_.HCode()) sums_since_home_.h += words.ReadBackWord(stored.text);
    }
    Words.push_back(std::move(stored));
}

// Marks the letter and leaves its last value alone, so that <LASTH> and increments stay true.
void block_writer::Force(ref::index reference) {
    if (reference == ref::FRATE) {
        job_.Last[ref::FRATE] = job_.Last[m_.FRateLetter] = 0;
    } else if (!words.IncrementalAxes) {
        forced_[reference == ref::H ? job_.HCode() : job_.VCode()] = true;
    }
}

void block_writer::forget_g_code() {
    last_g_code_.reset();
    forced_['G'] = true;
}

bool block_writer::SamePosition(point to) const {
    // The second set must always end the block that the first one began.
    if (job_.second_set_active || forced_[m_.HCode] || forced_[m_.VCode]) return false;
    if (!words.has_last(m_.HCode) || !words.has_last(m_.VCode)) return false;
    return to == point{job_.Last[ref::H], job_.Last[ref::V]} && m_.formats[m_.HCode].Modal &&
           m_.formats[m_.VCode].Modal;
}

}  // namespace quintor::post
