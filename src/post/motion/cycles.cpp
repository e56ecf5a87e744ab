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

tmr cycle_writer::next_record() {
    queue_.NextTmr();
    return queue_.current();
}

void cycle_writer::start_cycle() {
    dialogue& ui = job_.ui;
    ui.trace("Start of cycle: LastH,V: ", job_.Last[ref::H], job_.Last[ref::V]);
    if (!job_.ClearanceSet) {
        ui.ErrorBox("You did not set your CLEARance or RPLANE! (you might crash your tool).");
    }
    job_.CycleNo = Round(queue_.current().X);
    PointCycle = false;

    // The holes are fed at the cycle's rate, and the moves after the cycle at the rates before it.
    auto& Value = job_.Value;
    rates_before_.emplace(Value[ref::FRATE], Value[ref::PLUNGE]);
    if (queue_.current().Y != 0) Value[ref::FRATE] = queue_.current().Y;
    hole_rate_ = Value[ref::FRATE];
    Value[ref::PLUNGE] = 0;

    const tmr first = next_record();
    if (first.name == command::point) {
        ui.trace("Nopeck, Cycle, PeckCycle: ", job_.m.NoPeck, ' ', job_.CycleNo, ' ', seq::PECK);
        DoPoint();
    } else if (first.name == command::position) {
        moves_.Rapid2(first.at());
    } else {
        ui.ErrorBox(joined("Cycle followed by >", command_name(first.name), "<."));
    }
}

void cycle_writer::rates_read(const tmr& record) {
    if (!rates_before_) return;
    auto& [feed, plunge] = *rates_before_;
    if (record.X != feed) hole_rate_ = record.X;
    feed = record.X;
    plunge = record.Y;
    job_.Value[ref::FRATE] = hole_rate_;
    job_.Value[ref::PLUNGE] = 0;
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
        if (held) moves_.sequences.DoSequence(seq::CANCEL, moves_.position());
        CycleMove(hole_kind::first);
    } else if (held && !moves_.sequences.needs_restart(approach_of(queue_.current()))) {
        CycleMove(hole_kind::held);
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
    auto& Value = job_.Value;
    const tmr& record = queue_.current();
    const point hole = record.at();
    const double clearance = Value[ref::SCLEAR];
    job_.ui.trace("Cycle, Depth, Clear, Bite: ", job_.CycleNo, ' ', Value[ref::DEPTH], clearance,
                  Value[ref::SBITE]);

    point bottom = hole;
    const point approach = approach_of(record);
    if (job_.CycleNo == seq::GROOVE) {
        job_.ui.trace("Cycle(Groove Rapid: ", approach.h, approach.v);
        job_.SetTechValue(ref::SCLEAR, approach.v);
        bottom.v += record.Z;
    } else {
        job_.ui.trace("NOT Groove; Rapiding to: ", hole.h, hole.v);
        bottom.h -= std::abs(Value[ref::DEPTH]);
    }
    // The control takes the tool to each further hole of a cycle that it holds: the references are
    // as after the rapid, so that the hole's words come out as the first hole's did.
    if (kind == hole_kind::held) {
        job_.Last[ref::H] = approach.h;
        job_.Last[ref::V] = approach.v;
    } else {
        moves_.Rapid2(approach);
    }
    const point approach_words{job_.Last[job_.m.HCode], job_.Last[job_.m.VCode]};
    moves_.note_move(hole);
    moves_.sequences.DoSequence(job_.CycleNo, bottom, 0,
                                kind == hole_kind::first ? std::nullopt : std::optional(approach));

    // The bottom was written last, but the cycle has taken the tool out again; a held cycle from a
    // bottom that may have been written before.
    const bool held = kind == hole_kind::held;
    if (held || job_.Last[job_.m.HCode] != approach_words.h) moves_.blocks.Force(ref::H);
    if (job_.Last[job_.m.VCode] != approach_words.v) moves_.blocks.Force(ref::V);
    job_.Last[ref::H] = hole.h;
    job_.Last[ref::V] = hole.v;
    Value[ref::SCLEAR] = clearance;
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
        if (is_held_by_control()) moves_.sequences.DoSequence(seq::CANCEL, moves_.position());
    } else if (job_.Last[ref::D] < job_.Value[ref::RPLANE]) {
        moves_.Rapid2(moves_.position());
    }
    job_.CycleNo = seq::none;
    if (rates_before_) std::tie(job_.Value[ref::FRATE], job_.Value[ref::PLUNGE]) = *rates_before_;
    rates_before_.reset();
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

    auto& Value = job_.Value;
    Value[ref::TAPER] = end.Y - start.Y;
    const double feed_rate = std::exchange(Value[ref::FRATE], cut.Z);  // the pitch
    moves_.Rapid2({start.X, crest + outward * Value[ref::SCLEAR]});

    job_.SetTechValue(ref::TPARAMS, chamfer_place * passes.Z + spring_place * passes.X + passes.Y);
    job_.SetTechValue(ref::VBITE, cut.X);
    job_.SetTechValue(ref::VLEAVE, cut.Y);
    job_.SetTechValue(ref::STARTANG, Value[ref::TAPER]);
    job_.SetTechValue(ref::DEPTH, depth);
    job_.SetTechValue(ref::PECK1, end.Z);
    job_.ui.trace("HighestV, VClear, Mult: ", crest, Value[ref::VCLEAR], outward);
    job_.ui.trace("Result: ", crest + outward * Value[ref::VCLEAR]);

    moves_.sequences.DoSequence(seq::AUTOTHREAD, root);
    Value[ref::FRATE] = feed_rate;
    for (const auto reference : {ref::FRATE, ref::H, ref::V}) moves_.blocks.Force(reference);
}

}  // namespace quintor::post
