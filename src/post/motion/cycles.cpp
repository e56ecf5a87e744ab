#include "post/motion/cycles.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quintor::post {
namespace {

constexpr double max_pecks = 100'000;  // in one hole

// The places of the two counts in TPARAMS; the angle takes the last three digits.
constexpr double chamfer_place = 1000;
constexpr double spring_place = 10000;

}  // namespace

// Whatever letter the cycle's code and CANCEL's have, the next move restates its own.
void cycle_writer::cancel() {
    moves_.sequences.DoSequence(seq::CANCEL, moves_.sequences.values_at(moves_.position()));
    moves_.blocks.forget_g_code();
}

tmr cycle_writer::next_record() {
    queue_.NextTmr();
    return queue_.current();
}

// The main loop has set the cycle's number and rate, and hands it the hole or the rapid that
// follows.
void cycle_writer::start_cycle() {
    const point last = moves_.blocks.last_position();
    job_.ui.trace("Start of cycle: LastH,V: ", last.h, last.v);
    if (!job_.ClearanceSet) {
        job_.ui.ErrorBox("You did not set your CLEARance or RPLANE! (you might crash your tool).");
    }
    PointCycle = false;
}

void cycle_writer::DoPoint() {
    if (job_.CycleNo == seq::none) job_.ui.ErrorBox("A hole is not inside a drill cycle.");
    const point hole = queue_.current().at();
    const bool is_first = !std::exchange(PointCycle, true);
    const bool held = is_held_by_control();

    if (job_.m.NoPeck && job_.CycleNo == seq::PECK) {
        PeckDrill(hole, job_.Value[ref::VBITE]);
    } else if (is_first) {
        if (!job_.m.has(job_.CycleNo)) {
            job_.ui.ErrorBox(joined("A ", sequence_name(job_.CycleNo),
                                    " sequence must be defined for this drill cycle."));
        }
        CycleMove(hole_kind::first);
    } else if (moves_.tool_change_due() || (held && moves_.move_count() != moves_at_last_hole_)) {
        // Any other move makes the control forget its cycle.
        if (held) cancel();
        CycleMove(hole_kind::first);
    } else if (held && !moves_.sequences.needs_restart(approach_of(queue_.current()))) {
        CycleMove(hole_kind::held);
    } else if (held) {
        // The control forgets its cycle before the rapid to this hole, or it would drill there.
        cancel();
        CycleMove(hole_kind::first);
    } else {
        CycleMove(hole_kind::further);
    }
    moves_at_last_hole_ = moves_.move_count();
}

// Where the rapid to a hole ends: SCLEAR above it along H, or for a groove beside it along V.
point cycle_writer::approach_of(const tmr& record) const {
    const double clearance = job_.Value[ref::SCLEAR];
    if (job_.CycleNo != seq::GROOVE) return {record.X + clearance, record.Y};
    return {record.X, record.Y + (record.Z < 0 ? clearance : -clearance)};
}

void cycle_writer::CycleMove(hole_kind kind) {
    const auto& Value = job_.Value;
    const tmr& record = queue_.current();
    const point hole = record.at();
    const double clearance = Value[ref::SCLEAR];
    job_.ui.trace("Cycle, Depth, Clear, Bite: ", job_.CycleNo, ' ', Value[ref::DEPTH], clearance,
                  Value[ref::SBITE]);

    point bottom = hole;
    const point approach = approach_of(record);
    std::array<reference_value, 1> groove{};
    if (job_.CycleNo == seq::GROOVE) {
        job_.ui.trace("Cycle(Groove Rapid: ", approach.h, approach.v);
        groove[0] = {ref::SCLEAR, approach.v};
        bottom.v += record.Z;
    } else {
        job_.ui.trace("NOT Groove; Rapiding to: ", hole.h, hole.v);
        bottom.h -= std::abs(Value[ref::DEPTH]);
    }
    // The control takes the tool to each further hole of a cycle that it holds: the references are
    // as after the rapid, so that the hole's words come out as the first hole's did.
    block_writer& blocks = moves_.blocks;
    if (kind == hole_kind::held) {
        blocks.set_position(approach);
    } else {
        moves_.Rapid2(approach);
    }
    const point approach_words{blocks.words.last(job_.m.HCode), blocks.words.last(job_.m.VCode)};
    moves_.note_move(hole);
    word_values values = hole_values(bottom);
    if (job_.CycleNo == seq::GROOVE) values.more = groove;
    moves_.sequences.DoSequence(job_.CycleNo, values,
                                kind == hole_kind::first ? std::nullopt : std::optional(approach));

    // The bottom was written last, but the cycle has taken the tool out again; a held cycle from a
    // bottom that may have been written before.
    const bool held = kind == hole_kind::held;
    if (held || blocks.words.last(job_.m.HCode) != approach_words.h) blocks.Force(ref::H);
    if (blocks.words.last(job_.m.VCode) != approach_words.v) blocks.Force(ref::V);
    blocks.set_position(hole);

    // A control that holds the cycle takes the tool back along its axis to where the hole began,
    // and the increments after it count from there.
    if (is_held_by_control()) {
        if (job_.CycleNo == seq::GROOVE) {
            blocks.words.moved_to(job_.m.VCode, approach_words.v);
        } else {
            blocks.words.moved_to(job_.m.HCode, approach_words.h);
        }
    }
}

void cycle_writer::PeckDrill(point hole, double bite) {
    const double depth = std::abs(queue_.current().Z);
    if (bite > 0 && depth / bite > max_pecks) {
        job_.ui.ErrorBox("The peck increment is too small for the depth of the hole.");
    }
    const point clear{hole.h + job_.Value[ref::SCLEAR], hole.v};
    moves_.Rapid2(clear);
    job_.ui.trace(bite > 0 ? "Peck Drilling. " : "Straight Drilling. ");

    // A peck that stops short of the bottom by less than the tolerance is the last one.
    const double last_start = depth - std::max(job_.m.Tolerance, 0.0) / 2;
    for (int peck = 1; bite > 0 && peck * bite < last_start; ++peck) {
        const double reached = hole.h - peck * bite;
        moves_.Feed({reached, hole.v});
        moves_.Rapid2(clear);
        moves_.Rapid2({reached + PeckClearance, hole.v});
    }
    moves_.Feed({hole.h - depth, hole.v});
    moves_.Rapid2(clear);
}

void cycle_writer::end_cycle() {
    if (std::exchange(PointCycle, false)) {
        if (is_held_by_control()) cancel();
    } else if (moves_.blocks.last_d() < job_.Value[ref::RPLANE]) {
        moves_.Rapid2(moves_.position());
    }
}

// The control's cycle leaves the tool where it began, at the approach point.
void cycle_writer::AutoThread() {
    if (!job_.m.has(seq::AUTOTHREAD)) {
        job_.ui.ErrorBox("An AUTOTHREAD sequence must be defined for threading.");
    }
    const tmr start = next_record();
    const tmr end = next_record();
    const tmr passes = next_record();
    const tmr cut = next_record();
    const bool outside = start.text.starts_with('o');
    const double depth = start.Z;
    const double outward = outside ? 1 : -1;
    const double crest = outside ? std::max(start.Y, end.Y) : start.Y;
    const point root{end.X, end.Y - outward * depth};

    const auto& Value = job_.Value;
    const double taper = end.Y - start.Y;
    moves_.Rapid2({start.X, crest + outward * Value[ref::SCLEAR]});

    const std::array<reference_value, 7> thread = {{
        {ref::TAPER, taper},
        {ref::TPARAMS, chamfer_place * passes.Z + spring_place * passes.X + passes.Y},
        {ref::VBITE, cut.X},
        {ref::VLEAVE, cut.Y},
        {ref::STARTANG, taper},
        {ref::DEPTH, depth},
        {ref::PECK1, end.Z},
    }};
    job_.ui.trace("HighestV, VClear, Mult: ", crest, Value[ref::VCLEAR], outward);
    job_.ui.trace("Result: ", crest + outward * Value[ref::VCLEAR]);

    const double pitch = cut.Z;
    word_formatter& words = moves_.blocks.words;
    const point start_words{words.last(job_.m.HCode), words.last(job_.m.VCode)};
    moves_.sequences.DoSequence(seq::AUTOTHREAD, {root, 0, pitch, thread});
    words.moved_to(job_.m.HCode, start_words.h);
    words.moved_to(job_.m.VCode, start_words.v);
    for (const auto reference : {ref::FRATE, ref::H, ref::V}) moves_.blocks.Force(reference);
}

}  // namespace quintor::post
