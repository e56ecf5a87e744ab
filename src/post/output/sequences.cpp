#include "post/output/sequences.h"

#include <cmath>
#include <span>
#include <vector>

namespace quintor::post {
namespace {

bool is_setup(int number) {
    return number == seq::CANCEL || (number >= seq::STARTCODE && number <= seq::ENDCODE) ||
           number == seq::INDEX || number >= seq::SUBSTART;
}

}  // namespace

void sequence_writer::DoSequence(int number, const word_values& values,
                                 std::optional<point> further_hole) {
    blocks_.give(values);
    if (seq::is_cycle(number)) {
        DoCycle(number, values, further_hole);
        return;
    }
    if (number == seq::ENDCODE) job_.SecondSetEnabled = job_.second_set_active = false;
    write_lines(number, values);
    if (number == seq::FIRSTTOOLCHANGE) FirstTool = false;
}

void sequence_writer::write_lines(int number, const word_values& values) {
    trace_sequence(number);
    blocks_.motion_sequence = !is_setup(number);
    const auto& body = job_.m.sequences[number].SeqBody;
    for (const auto& line : body) {
        if (number == seq::ENDCODE && &line == &body.back() && !job_.m.LastNumbered) {
            job_.numbering.SeqEvery = 0;
        }
        // An arc's lines count as moved, so that a full circle, without an axis word, gets its F.
        if (number == seq::CCWCODE || number == seq::CWCODE) blocks_.Moved = true;
        DoSeqLine(line, values);
    }
    blocks_.motion_sequence = true;
}

void sequence_writer::DoCycle(int number, const word_values& values,
                              std::optional<point> further_hole) {
    trace_sequence(number);
    const machine& m = job_.m;
    const sequence& cycle = m.sequences[number];
    if (!further_hole || needs_restart(*further_hole)) {
        start_cycle(cycle, values);
        return;
    }

    const auto per_hole = std::span(cycle.SeqBody).subspan(cycle.SeqSetup);
    if (per_hole.empty() && cycle.SeqCancel) {
        held_hole(cycle, *further_hole, values);
        return;
    }
    // Each line drills along an axis of the cycle's own, so that a rate changed since the last hole
    // comes with it, as with any other move.
    for (const auto& line : per_hole.empty() ? std::span(cycle.SeqBody) : per_hole) {
        blocks_.Moved = true;
        DoSeqLine(line, values);
    }
}

// The control repeats its cycle where the block takes it. Each axis goes where the cycle's lines
// took it at the first hole, so that this one, too, reaches its depth; an axis that they leave to
// the rapid goes to the hole's approach. A word that gives the control the hole's top or depth, as
// along a third axis, comes again when this hole's differs from the one that the control holds, and
// so does the feed rate, after the axis words.
void sequence_writer::held_hole(const sequence& cycle, point approach, const word_values& values) {
    const letter h = job_.HCode();
    const letter v = job_.VCode();
    const letter rate = job_.m.FRateLetter;
    std::vector<const SeqWord*> rates;
    std::vector<const SeqWord*> axes;
    const bool new_top = Differs(job_.Value[ref::POINTD], held_top_);
    const bool new_depth = Differs(job_.Value[ref::DEPTH], held_depth_);
    bool has_h = false;
    bool has_v = false;
    for (const auto& line : std::span(cycle.SeqBody).first(cycle.SeqSetup)) {
        for (const SeqWord& word : line) {
            if (word.address == rate) rates.push_back(&word);
            const bool is_hv = word.address == h || word.address == v;
            if (is_hv) {
                (word.address == h ? has_h : has_v) = true;
                axes.push_back(&word);
            }
            if (is_hv || (new_top && word.refers_to(ref::POINTD)) ||
                (new_depth && word.refers_to(ref::DEPTH))) {
                blocks_.Add(word, values);
            }
        }
    }
    held_top_ = job_.Value[ref::POINTD];
    held_depth_ = job_.Value[ref::DEPTH];
    const auto add_position = [&] {
        if (!has_h) blocks_.AddH(approach.h);
        if (!has_v) blocks_.AddV(approach.v);
    };
    add_position();
    // A hole at the place of the last one is drilled by its axis words all the same: the control
    // takes no block of the cycle's levels alone.
    if (!blocks_.Moved) {
        blocks_.force_letter(h);
        blocks_.force_letter(v);
        for (const SeqWord* word : axes) blocks_.Add(*word, values);
        add_position();
    }
    blocks_.Add({job_.m.DrillClearLetter, ref::VCLEAR, false}, values);
    blocks_.Add({job_.m.DCode, ref::D, false}, values);
    for (const SeqWord* word : rates) blocks_.Add(*word, values);
    blocks_.WriteBlock();
}

void sequence_writer::start_cycle(const sequence& cycle, const word_values& values) {
    cycle_approach_ = blocks_.last_position();
    blocks_.motion_sequence = false;
    for (const auto& line : std::span(cycle.SeqBody).first(cycle.SeqSetup)) {
        DoSeqLine(line, values);
    }
    blocks_.motion_sequence = true;
    cycle_clearance_ = job_.Value[ref::VCLEAR];
    cycle_depth_ = job_.Value[ref::DEPTH];
    held_top_ = job_.Value[ref::POINTD];
    held_depth_ = cycle_depth_;
    // Where each hole writes the first lines again, they give it its own level.
    approach_written_ = {};
    if (!cycle.SeqCancel && cycle.SeqSetup == cycle.SeqCount()) return;
    for (const auto& line : std::span(cycle.SeqBody).first(cycle.SeqSetup)) {
        for (const SeqWord& word : line) {
            approach_written_[0] = approach_written_[0] || word.refers_to(ref::LASTH);
            approach_written_[1] = approach_written_[1] || word.refers_to(ref::LASTV);
        }
    }
}

// A control that holds the cycle also holds the level that its setup lines gave it from the
// approach, such as a retract plane at <LASTH>: a hole that is approached elsewhere needs another.
bool sequence_writer::needs_restart(point approach) const {
    const bool moved_level = (approach_written_[0] && Differs(approach.h, cycle_approach_.h)) ||
                             (approach_written_[1] && Differs(approach.v, cycle_approach_.v));
    return moved_level || (job_.m.ZRestart && (Differs(job_.Value[ref::VCLEAR], cycle_clearance_) ||
                                               Differs(job_.Value[ref::DEPTH], cycle_depth_)));
}

// The feed rate comes last, when the line's axis words have shown whether the block moves: the
// order of the words on the line is that of the letters all the same.
void sequence_writer::DoSeqLine(const std::vector<SeqWord>& line, const word_values& values) {
    const letter rate = job_.m.FRateLetter;
    for (const bool feed_rates : {false, true}) {
        for (const SeqWord& word : line) {
            if ((word.address == rate) == feed_rates) blocks_.Add(word, values);
        }
    }
    if (blocks_.word_count() > 0) {
        blocks_.WriteBlock();
    } else {
        blocks_.abandon_block(0);
    }
}

bool sequence_writer::Differs(double a, double b) const {
    return std::abs(a - b) >= job_.m.Tolerance;
}

void sequence_writer::trace_sequence(int number) {
    job_.ui.trace("Doing Sequence # ", number, "; ", job_.m.sequences[number].SeqCount(),
                  " Lines.");
}

}  // namespace quintor::post
