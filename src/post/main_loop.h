// The loop that posts one tool-motion record after the other, and watches the keyboard.
#pragma once

#include "post/files.h"
#include "post/input/job.h"
#include "post/questions.h"

namespace quintor::post {

// Returns when the whole NC program, up to ENDCODE, is written.
void post_toolpath(post_job& job, input_files& inputs, output_file& nc,
                   const run_time_answers& answers);

}  // namespace quintor::post
