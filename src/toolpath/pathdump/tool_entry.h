// pathdump's text for an entry of the tool library.
#pragma once

#include "platform/streams.h"
#include "util/toollib.h"

namespace quintor {

void print_tool_fields(output_file& out, const tool_record& tool);

}  // namespace quintor
