// What a T word leads to: the questions about its cutter, and its tool change.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "toolpath/format/records.h"
#include "toolpath/ncload/block.h"

namespace quintor {

// A tool change has to stand ahead of its tool's moves, while the speed, the coolant and the
// offsets often follow the first of them. So the record is written at the T word, and written over
// as they turn up.
class nc_tool_changes {
public:
    nc_tool_changes(output_file& output, console& con, bool lathe)
        : output_(output), con_(con), lathe_(lathe) {}

    void start_tool_change(std::int16_t tool_number, std::int16_t program_number);

    // Takes the words of a block, until the tool change has had as many as it has fields. The
    // units are G71 or those that G20 and G21 leave in force, which also hold for the next tools.
    void scan_tool_words(const nc_block& block);

    // Only the units, of a line whose other words are passed over.
    void scan_units(std::string_view words);

private:
    void parse_word(const nc_block& block, char letter, std::int16_t& field);

    output_file& output_;
    console& con_;
    bool lathe_;
    inc_tool_change change_;
    std::uint64_t payload_position_ = 0;
    int pending_ = 0;      // the number of words still awaited
    bool metric_ = false;  // since a G21, until a G20
};

}  // namespace quintor
