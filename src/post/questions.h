// The questions that the format file calls for, asked before the first record is posted.
#pragma once

#include <array>
#include <optional>

#include "post/input/job.h"

namespace quintor::post {

// The answers that are not the value of a reference.
struct run_time_answers {
    double PeckClearance = 0.05;
    int FixtureCount = 0;
    int FixtureNumber = 0;
    bool ReverseFixtures = false;
    bool TwoOrientations = false;
    std::array<std::optional<double>, 3> last_position;  // of H, V and D, for <LASTH> and the like
};

run_time_answers AskRunTimeValues(post_job& job);

}  // namespace quintor::post
