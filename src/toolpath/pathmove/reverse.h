// A toolpath run backwards.
//
// A toolpath is runs of motion records with other records between them. The result has the runs
// from the last to the first, each one reversed behind the view, tool, rates, texts and cycle that
// belong to it, and then the records that stood behind the last run.
#pragma once

#include "toolpath/format/reader.h"
#include "toolpath/pathmove/transformation.h"

namespace quintor {

// Appends the reversed records; after a fault, none.
pass_result reverse_inc(inc_reader& records, double plunge_distance, output_file& output);

}  // namespace quintor
