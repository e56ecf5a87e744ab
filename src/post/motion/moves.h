// Straight moves, the tool changes that hang on them, and where the tool is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "post/output/sequences.h"

namespace quintor::post {

class move_writer {
public:
    move_writer(post_job& job, output_file& nc)
        : blocks(job, nc), sequences(job, blocks), job_(job) {}

    block_writer blocks;
    sequence_writer sequences;

    // Each letter set has a position of its own. The set changes with every block, so a move is
    // noted before it is written.
    point position() const { return positions_[job_.second_set_active]; }
    void note_move(point to);
    std::uint64_t move_count() const { return move_count_; }

    // The tool change takes the place of the rapid when one is due.
    void Rapid2(point to);

    // The first move of a run is made by a tool change, whatever the number of the tool, and
    // whether or not the toolpath has one.
    bool tool_change_due() const {
        return sequences.FirstTool || job_.Value[ref::TOOL] != blocks.loaded_tool;
    }

    // Before a cut that no rapid leads to: changes the tool where it stands, when that is due.
    void mount_tool();

    // At the rate that feeds a move, or at the one given.
    void Feed(point to, double d = 0, std::optional<double> rate = std::nullopt);
    void Plunge(point to, double d);

    // The moves under cutter compensation, and the one that ends it.
    void infeed(point to);
    void outfeed(point to);

private:
    // The settings of the tool that its tool change writes: speed, direction, their units,
    // coolant, and the length and diameter offsets. Loading the same tool again writes no tool
    // change, only the words of those that changed, as the tool-change sequence has them.
    using tool_settings = std::array<double, 7>;
    tool_settings current_settings() const;
    void renew_settings();

    // True when the tool-change sequence takes the tool to that point.
    bool TC(point at);
    void force_position();
    void feed_by_sequence(int number, const word_values& values);

    post_job& job_;
    std::array<point, 2> positions_{};
    int change_sequence_ = seq::FIRSTTOOLCHANGE;  // the one written last
    tool_settings settings_written_{};
    std::uint64_t move_count_ = 0;
};

}  // namespace quintor::post
