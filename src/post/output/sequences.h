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

    // Its words take the given values. Of a cycle it writes the start, or the lines for a further
    // hole when the approach to one is given.
    void DoSequence(int number, const word_values& values,
                    std::optional<point> further_hole = std::nullopt);

    // A move's values: to that point, at the rate that feeds a move.
    word_values values_at(point at, double d = 0) const { return {at, d, job_.feed_rate()}; }

    // Whether the hole that was read last, to be approached there, needs its cycle started anew.
    bool needs_restart(point approach) const;

private:
    // `number` is a cycle's
    void DoCycle(int number, const word_values& values, std::optional<point> further_hole);
    void start_cycle(const sequence& cycle, const word_values& values);
    void held_hole(const sequence& cycle, point approach, const word_values& values);
    void write_lines(int number, const word_values& values);
    void DoSeqLine(const std::vector<SeqWord>& line, const word_values& values);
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
