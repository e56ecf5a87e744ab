// The frame around every program.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"

namespace quintor {

// The command line, the program's own name first.
using arguments = std::vector<std::string>;

// A program's own main; the result is its exit status.
using program_main = int (*)(const arguments& args, console& con);

// Runs the program to its return or to exit_program. The status is 1 also when memory ran out or
// the console could not be written.
int run_program(const arguments& args, console& con, program_main main);

// The same on the standard streams.
int run_program(int argc, char** argv, program_main main);

}  // namespace quintor
