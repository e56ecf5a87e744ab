// Fills in the template of a set-up sheet; docs/formats/setup-sheet.md describes it.
#pragma once

#include "platform/streams.h"
#include "toolpath/pathparams/setup_keys.h"

namespace quintor {

void print_setup_sheet(input_file& sheet_template, const setup_job& job, output_file& out);

}  // namespace quintor
