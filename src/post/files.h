// The files of a run: the dialogue for the toolpath's name, and the opening of inputs and outputs.
// What cannot be opened or written is reported and tried again until the user gives up.
#pragma once

#include <optional>
#include <string>

#include "post/format/machine.h"
#include "post/input/fields.h"

namespace quintor::post {

struct input_files {
    toolpath_input toolpath;
    std::optional<toolpath_input> paired;  // for the second letter set
    std::optional<file> format;            // held so that no output can replace it
};

// The toolpath's name with its extension. Asks for it unless a proper one is given.
std::string GetFileName(std::string_view given_name, dialogue& ui);

// The inputs of the run; `given_name` may be empty.
input_files OpenFiles(std::string_view given_name, const machine& m, std::string_view format_name,
                      dialogue& ui);

// Of the NC program: beside the toolpath.
std::string output_name(const input_files& inputs);

output_file create_output(const std::string& name, const input_files& inputs, dialogue& ui);

}  // namespace quintor::post
