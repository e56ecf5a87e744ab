// The key T: a listing of the tool-motion records that are still to be posted.
#pragma once

#include "post/files.h"
#include "post/input/queue.h"

namespace quintor::post {

// Asks where the listing is to go, and ends the run.
[[noreturn]] void DumpTmr(post_job& job, tmr_queue& queue, const input_files& inputs);

}  // namespace quintor::post
