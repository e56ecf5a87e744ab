// Hole cycles and threading. Clearances and depths are measured along H, the spindle axis of a
// lathe.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "post/input/queue.h"
#include "post/motion/moves.h"

namespace quintor::post {

class cycle_writer {
public:
    cycle_writer(post_job& job, tmr_queue& queue, move_writer& moves, double peck_clearance)
        : job_(job), queue_(queue), moves_(moves), PeckClearance(peck_clearance) {}

    // Each begins at the current record, and may take more.
    void start_cycle();
    void DoPoint();
    void end_cycle();
    void AutoThread();

    // Inside a cycle, the rates that the toolpath sets hold after it. Its holes go on at its own
    // rate unless the feed rate changes.
    void rates_read(const tmr& record);

private:
    bool is_held_by_control() const { return job_.m.sequences[job_.CycleNo].SeqCancel; }
    enum class hole_kind { first, further, held };  // held: a further one that the control holds
    point approach_of(const tmr& record) const;
    void CycleMove(hole_kind kind);
    void PeckDrill(point hole, double bite);
    tmr next_record();

    post_job& job_;
    tmr_queue& queue_;
    move_writer& moves_;
    double PeckClearance;
    bool PointCycle = false;                                 // the cycle in progress has had a hole
    std::optional<std::pair<double, double>> rates_before_;  // FRATE and PLUNGE
    double hole_rate_ = 0;
    std::uint64_t moves_at_last_hole_ = 0;
};

}  // namespace quintor::post
