// The records of a toolpath as APT statements.
#pragma once

#include "platform/console.h"
#include "platform/streams.h"
#include "util/cfgfile.h"

namespace quintor {

struct clwrite_options {
    bool world = false;      // in place of the coordinates of the construction views
    bool five_axis = false;  // a tool axis on every GOTO
};

// Writes the whole text, from PARTNO to FINI. False, after a message, when the toolpath has a bad
// header or ends inside a record.
[[nodiscard]] bool write_apt_program(input_file& input, output_file& output,
                                     const clwrite_options& options, configuration& config,
                                     console& con);

}  // namespace quintor
