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

    // Each begins at the current record; AutoThread takes more.
    void start_cycle();
    void DoPoint();
    void end_cycle();
    void AutoThread();

private:
    bool is_held_by_control() const { return job_.m.sequences[job_.CycleNo].SeqCancel; }
    enum class hole_kind { first, further, held };  // held: a further one that the control holds
    point approach_of(const tmr& record) const;
    void CycleMove(hole_kind kind);
    word_values hole_values(point bottom) const { return moves_.sequences.values_at(bottom); }
    void PeckDrill(point hole, double bite);
    tmr next_record();
    void cancel();

    post_job& job_;
    tmr_queue& queue_;
    move_writer& moves_;
    double PeckClearance;
    bool PointCycle = false;  // the cycle in progress has had a hole
    std::uint64_t moves_at_last_hole_ = 0;
};

}  // namespace quintor::post
