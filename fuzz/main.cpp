// Ties the harness to one program, which the build names. libFuzzer brings the main function.

#include "platform/program.h"

namespace quintor {

int PROGRAM_MAIN(const arguments& args, console& con);

extern const program_main fuzzed_main = PROGRAM_MAIN;
extern const char* const fuzzed_program = PROGRAM_NAME;

}  // namespace quintor
