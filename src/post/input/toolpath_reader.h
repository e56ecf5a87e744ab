// From the records of a toolpath file to tool-motion records. Unlike the other programs, the
// post-processor also takes files of the versions 204 to 300.
#pragma once

#include <array>
#include <optional>

#include "post/input/fields.h"
#include "post/input/job.h"
#include "post/input/tmr.h"

namespace quintor::post {

class toolpath_reader {
public:
    // `paired` is null unless the second letter set is enabled.
    toolpath_reader(post_job& job, toolpath_input& main, toolpath_input* paired, tmr_stack& stack);

    // The first tool-motion record of the next toolpath record that has any; its others are on the
    // stack. Nothing at the end of the toolpath.
    std::optional<tmr> ReadIncRecord();

private:
    bool next_header();
    void read_payload();
    bool seeking_paired_start() const { return job_.second_set_active && !PairedStarted; }
    bool has_current_layout() const;

    // `yield` fills in the record in hand, and `push` stacks it and begins another. The one left in
    // hand is returned and the stack gives back the last pushed first, so a toolpath record is
    // broken up from its last tool-motion record to its first.
    void push();
    void yield(command name, double x = 0, double y = 0, double z = 0);

    // A reference that the main loop sets; then_set stacks the record in hand first.
    void set(ref::index reference, double value);
    void then_set(ref::index reference, double value);

    void ReadPoint(command name);
    void read_header();
    void read_rapid();
    command arc_sense(const std::array<float, 3>& normal);
    void read_arc();
    void read_cutter();
    void read_lathe_cutter();
    void read_compensation();
    void read_drill_cycle();
    void read_hole();
    point read_thread_move();
    void read_thread();
    void read_tool_change();
    void read_text();

    post_job& job_;
    toolpath_input& main_;
    toolpath_input* paired_;
    tmr_stack& stack_;
    field_reader in_;
    tmr record_;

    double PlungeClearance = 0;
    double tool_radius_ = 0;
    double feed_rate_ = 0;  // the rates that the toolpath has set
    double plunge_rate_ = 0;
    bool feed_per_minute_ = true;  // as the last tool change says
    bool has_lathe_tool_ = false;
    bool PairedStarted = false;
    double PairedCount = 0;
};

}  // namespace quintor::post
