// The queue from which every part of the output takes its tool-motion records.
#pragma once

#include <optional>

#include "post/input/toolpath_reader.h"

namespace quintor::post {

class tmr_queue {
public:
    tmr_queue(post_job& job, toolpath_input& main, toolpath_input* paired)
        : job_(job), stack_(job.ui), reader_(job, main, paired, stack_) {}

    // Makes the next record the current one; at the end of the toolpath, false and an empty record.
    bool NextTmr();
    const tmr& current() const { return current_; }

    // The next record, without a look at the keyboard or at the record behind it.
    std::optional<tmr> GetTmr();

    // For the compensation vector: the direction back along the move after the current one.
    double lead_angle() const { return lead_angle_; }

private:
    bool looks_ahead() const;
    void look_ahead();

    post_job& job_;
    tmr_stack stack_;
    toolpath_reader reader_;
    tmr current_;
    double lead_angle_ = 0;
};

}  // namespace quintor::post
