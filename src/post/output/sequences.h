// Writing the sequences of the format file, and the due part of a canned cycle's sequence.
#pragma once

#include <array>
#include <optional>

#include "post/output/blocks.h"

namespace quintor::post {

class sequence_writer {
public:
    sequence_writer(post_job& job, block_writer& blocks) : job_(job), blocks_(blocks) {}

    bool FirstTool = true;  // until 1STTOOLCHANGE is written

    void SetHVD(point at, double d);

    // With <H>, <V> and <D> as given. Of a cycle it writes the start, or the lines for a further
    // hole when the approach to one is given.
    void DoSequence(int number, point at, double d = 0,
                    std::optional<point> further_hole = std::nullopt);

    // Whether the hole that was read last, to be approached there, needs its cycle started anew.
    bool needs_restart(point approach) const;

private:
    void DoCycle(int number, std::optional<point> further_hole);  // `number` is a cycle's
    void start_cycle(const sequence& cycle);
    void held_hole(const sequence& cycle, point approach);
    void write_lines(int number);
    void DoSeqLine(const std::vector<SeqWord>& line);
    bool Differs(double a, double b) const;
    void trace_sequence(int number);

    post_job& job_;
    block_writer& blocks_;
    double cycle_clearance_ = 0;  // VCLEAR and DEPTH as the cycle was started
    double cycle_depth_ = 0;
    double held_top_ = 0;  // POINTD and DEPTH as the control holds them
    double held_depth_ = 0;
    point cycle_approach_;                    // <LASTH> and <LASTV> then
    std::array<bool, 2> approach_written_{};  // whether its setup lines give them
};

}  // namespace quintor::post
