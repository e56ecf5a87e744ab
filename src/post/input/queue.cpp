/*
 * Hands out tool-motion records one at a time, taking those that wait on the stack before any more
 * of the toolpath is read. The reader leaves the rest of a broken-up toolpath record on that same
 * stack, so it is asked again only once the stack is empty. Where compensation needs the direction
 * of the move after the current one, that move is pulled early, measured and put back.
 */
#include "post/input/queue.h"

#include <utility>
#include <vector>

#include "platform/text.h"

namespace quintor::post {

std::optional<tmr> tmr_queue::GetTmr() {
    if (!stack_.empty()) return stack_.PullTmr();
    return reader_.ReadIncRecord();
}

bool tmr_queue::NextTmr() {
    if (to_upper(job_.ui.con.poll_key().value_or('\0')) == 'A') abort_run();
    // The end of the toolpath becomes a default record, whose name is command::none; the result
    // below rests on that.
    current_ = GetTmr().value_or(tmr{});
    if (looks_ahead()) look_ahead();
    return current_.name != command::none;
}

bool tmr_queue::looks_ahead() const {
    // While two toolpaths take turns, a record read early would pass for one of the other file.
    if (job_.SecondSetEnabled && job_.CycleNo != seq::none) return false;
    const command name = current_.name;
    if (name == command::infeed) return job_.m.CdcGiven || job_.m.Agie;
    return job_.m.CdcGiven && (name == command::endarc || name == command::contour);
}

// The references that come first are passed over, and stacked again behind the move.
void tmr_queue::look_ahead() {
    std::vector<tmr> references;
    std::optional<tmr> next = GetTmr();
    while (next && next->name == command::set) {
        references.push_back(std::move(*next));
        next = GetTmr();
    }
    const auto restack = [&] {
        // The last one pushed is the first pulled. With references A and B before a contour, the
        // pushes are contour, B, A, and the pulls then give A, B, contour as before.
        if (next) stack_.PushTmr(std::move(*next));
        while (!references.empty()) {
            stack_.PushTmr(std::move(references.back()));
            references.pop_back();
        }
    };
    if (!next) {
        restack();
        return;
    }
    const point here = current_.at();
    const bool on_the_right = job_.Value[ref::SIDE] == job_.m.DcompRight;
    switch (next->name) {
        case command::contour: lead_angle_ = Direction(next->at(), here); break;
        // From a centre at (0, 0) to here at (1, 0) the radius points to 0 degrees. A clockwise
        // arc leaves towards -Y, so the way back is a quarter turn more.
        case command::cw: lead_angle_ = Direction(next->at(), here) + HalfPi; break;
        case command::ccw: lead_angle_ = Direction(next->at(), here) - HalfPi; break;
        case command::outfeed:
            lead_angle_ = Direction(here, next->at()) + (on_the_right ? -HalfPi : HalfPi);
            break;
        default: break;
    }
    restack();
}

}  // namespace quintor::post
