// The blocks of an NC program as the records of a toolpath.
#pragma once

#include <optional>

#include "platform/console.h"
#include "platform/streams.h"

namespace quintor {

struct ncload_options {
    bool lathe = false;
    bool absolute_centres = false;
    // How far an arc may stray, in the units that the arc is written in; without it a thousandth of
    // an inch, so that a program in millimetres gets the same length and not a 25th of it.
    std::optional<double> arc_tolerance;
};

// Writes a whole toolpath, asking for the cutter of each tool. False when an arc, with a message,
// had to be left out.
[[nodiscard]] bool convert_nc_program(input_file& input, output_file& output,
                                      const ncload_options& options, console& con);

}  // namespace quintor
