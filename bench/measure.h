// What a command or an evaluation costs. Times are processor time, user and system, which a busy
// machine disturbs less than it does the clock.
#pragma once

#include <string>

namespace quintor::bench {

struct cost {
    double seconds = 0;
    double mebibytes = 0;  // the peak of the resident memory
};

// Runs one shell command with both its output streams led into a pipe. Its failure is fatal.
cost measure(const std::string& directory, const std::string& command);

// Of points with both first derivatives, scattered over a rational bicubic surface.
double evaluations_per_second();

}  // namespace quintor::bench
