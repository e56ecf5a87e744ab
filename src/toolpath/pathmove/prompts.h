// pathmove's questions: each shows a default, which an empty answer keeps.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/fatal.h"
#include "util/vec3.h"

namespace quintor {

enum class answer_type { real, integer, letter };

// The user's 'q': the run ends with the status, and the output file stays as it was.
[[noreturn]] void abort_transformation(console& con, int status);

class prompter {
public:
    explicit prompter(console& user) : con(user) {}

    double prompt_value(const std::string& caption, double preset);
    int prompt_value(const std::string& caption, int preset);
    char prompt_value(const std::string& caption, char preset);

    // "X value ", "Y value " and "Z value " in turn, the first `count` of them, behind `indent`.
    vec3 prompt_values(const char* caption, vec3 preset = {}, std::size_t count = 3,
                       const char* indent = "");

    // The characters of a line that can be part of such an answer. A 'q' ends the program.
    std::string read_answer(answer_type type);

    console& con;
    int quit_status = exit_success;
};

}  // namespace quintor
