// From files, directories, patterns and list files to the toolpaths to be merged, in their order.
#pragma once

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "util/cfgfile.h"

namespace quintor {

inline constexpr std::string_view list_mode_switch = "-f";
inline constexpr std::string_view toolpath_mode_switch = "-i";

// Runs of digits compare as numbers, however long they are.
std::strong_ordering natural_compare(std::string_view a, std::string_view b);

struct input_list {
    std::vector<std::string> names;
    bool complete = true;  // false when something that was named is not there

    // A toolpath or list that was named, on the command line or in a list, and is the output file
    // under whatever name. The output must not be created over it.
    std::optional<input_file> named_output;
};

// The output is compared with each input as a file, not as a name. Where a directory or pattern
// brings it in, it is left out; what they do not find is looked for in the output's directory too.
input_list collect_inputs(std::span<const std::string> words, const std::string& output_name,
                          configuration& config, console& con);

}  // namespace quintor
