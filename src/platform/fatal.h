// Ending the program from any depth. The stack unwinds to run_program, so that every owner on the
// way finishes or removes its files.
#pragma once

#include <string>

namespace quintor {

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;

constexpr int exit_status(bool succeeded) { return succeeded ? exit_success : exit_failure; }

// What exit_program throws. Only run_program, and tests, catch it.
struct program_exit {
    int status;
    std::string message;  // for the standard error stream; may be empty
};

[[noreturn]] void exit_program(int status, std::string message = {});

// Ends the program with status 1 and a message on the standard error stream.
[[noreturn, gnu::format(printf, 1, 2)]] void fatal(const char* format, ...);

[[noreturn]] void assertion_failed(const char* expression, const char* module, int line);

}  // namespace quintor

// An invariant of the code, checked in every build. Never a test of input.
#define QUINTOR_ASSERT(condition) QUINTOR_ASSERT_IN(__FILE__, condition)
#define QUINTOR_ASSERT_IN(module, condition) \
    ((condition) ? void() : ::quintor::assertion_failed(#condition, module, __LINE__))
