// What each APT statement does: the modal state of the program, and the records that it leads to.
#pragma once

#include "platform/console.h"
#include "platform/streams.h"

namespace quintor {

struct clload_options {
    bool apply_mcs = false;
    bool keep_unknown = false;  // as comments
};

// Writes a whole toolpath, header included. Warnings go to the standard output.
void convert_apt_program(input_file& input, output_file& output, const clload_options& options,
                         console& con);

}  // namespace quintor
