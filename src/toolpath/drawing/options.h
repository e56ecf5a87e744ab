// The command line of the two programs that draw a toolpath, pathdraw and cadlwrite.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace quintor {

struct draw_options {
    int base_colour = 1;  // feed moves take these two in turn
    int alt_colour = 5;
    int rapid_colour = 2;
    int normal_colour = 6;   // of tool axes
    double axis_length = 1;  // of tool axes and rotary axes
    int layer = 0;
    bool world = false;
    std::vector<std::string> files;  // the input, then the output if it is named
};

// `optstring` says which of the options the program has. Nothing for a wrong one, or without a
// file.
std::optional<draw_options> read_draw_options(const arguments& args, std::string_view optstring,
                                              console& con);

}  // namespace quintor
