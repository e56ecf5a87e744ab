// The table of what the benchmark runs, and of the figures that each run is to reach.
#pragma once

#include <string>
#include <vector>

#include "platform/streams.h"

namespace quintor::bench {

enum class memory_target { none, constant, ten_mebibytes };

struct trial {
    std::string command;
    std::string yardstick;  // the command with whose time it is compared
    double max_ratio = 0;   // 0 for no target
    memory_target memory = memory_target::none;
};

// One input, and the trials on it and on the files that are made from it.
struct workload {
    std::string file;
    void (*write)(output_file&, int count);
    int count;
    std::string things;  // what is counted
    std::vector<std::string> preparations;
    std::vector<trial> trials;

    // An importer passes over what it cannot read, and would then seem fast. This is the number of
    // things that arrived, where the trials leave them in result.dsn.
    int (*arrived)(input_file& design) = nullptr;
};

std::vector<workload> all_workloads();

}  // namespace quintor::bench
