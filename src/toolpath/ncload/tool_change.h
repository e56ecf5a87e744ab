// What a T word leads to: the questions about its cutter, and its tool change; and the units of the
// moves that each tool change governs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "toolpath/format/records.h"
#include "toolpath/ncload/block.h"

namespace quintor {

inline constexpr double mm_per_inch = 25.4;

// How the lengths of a block become those of the toolpath, where every tool has one unit.
struct nc_move_units {
    double block_scale = 1;    // for the numbers of the block
    double carried_scale = 1;  // for the position carried over from the tool before
    bool metric = false;       // of the numbers that the block's lengths become
};

// A tool change has to stand ahead of its tool's moves, while the speed, the coolant and the
// offsets often follow the first of them. So the record is written at the T word, and written over
// as they turn up.
//
// A tool's units are those in force (G20 or G21) at its first move, or until then at the block in
// hand. Numbers that a later G20 or G21 gives to the same tool are converted to its units, and the
// change carries over to the next tool. Moves before any G20 or G21 stand as they are written: the
// first of those words then names their units too.
class nc_tool_changes {
public:
    nc_tool_changes(output_file& output, console& con, bool lathe)
        : output_(output), con_(con), lathe_(lathe) {}

    void start_tool_change(std::int16_t tool_number, std::int16_t program_number);

    // Takes the words of a block, until the tool change has had as many as it has fields, and the
    // units that it chooses.
    void scan_tool_words(const nc_block& block);

    // Only the units, of a line whose other words are passed over.
    void scan_units(std::string_view words);

    // For a block that moves the tool: its first move fixes the tool's units.
    nc_move_units units_of_move();

private:
    void parse_word(const nc_block& block, char letter, std::int16_t& field);

    // Writes the tool change over when its units differ from those in the record.
    void label();

    output_file& output_;
    console& con_;
    bool lathe_;
    inc_tool_change change_;
    std::optional<std::uint64_t> payload_position_;  // of the tool change being filled
    int pending_ = 0;                                // the number of words still awaited
    std::optional<bool> metric_in_force_;            // since the last G21 or G20
    std::optional<bool> moves_metric_;               // the units of the tool's moves, when known
    bool moved_ = false;                             // the tool has made a move
    bool g71_ = false;                               // the tool was named metric with G71
};

}  // namespace quintor
