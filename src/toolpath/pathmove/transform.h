// One transformed copy of a toolpath's records.
#pragma once

#include "toolpath/format/reader.h"
#include "toolpath/pathmove/transformation.h"

namespace quintor {

// Appends the records, up to their end or the first fault. `result` gathers over several copies.
void transform_copy(inc_reader& records, const transformation& how, output_file& output,
                    pass_result& result);

}  // namespace quintor
