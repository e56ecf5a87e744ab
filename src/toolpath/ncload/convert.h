// The blocks of an NC program as the records of a toolpath.
#pragma once

#include "platform/console.h"
#include "platform/streams.h"

namespace quintor {

struct ncload_options {
    bool lathe = false;
    bool absolute_centres = false;
    double arc_tolerance = 0.001;
};

// Writes a whole toolpath, asking for the cutter of each tool. False when an arc, with a message,
// had to be left out.
[[nodiscard]] bool convert_nc_program(input_file& input, output_file& output,
                                      const ncload_options& options, console& con);

}  // namespace quintor
