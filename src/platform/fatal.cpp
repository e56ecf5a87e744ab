/*
 * Turns an ending into a thrown program_exit: assertion_failed goes through fatal, fatal formats
 * its text and calls exit_program, and nothing is printed here, only carried in the exception.
 */
#include "platform/fatal.h"

#include <cstdarg>
#include <utility>

#include "platform/text.h"

namespace quintor {

void exit_program(int status, std::string message) {
    throw program_exit{status, std::move(message)};
}

void fatal(const char* format, ...) {
    std::string message;
    va_list values;
    va_start(values, format);
    append_formatted(message, format, values);
    va_end(values);
    exit_program(exit_failure, std::move(message));
}

void assertion_failed(const char* expression, const char* module, int line) {
    fatal("Assertion failed: %s, file %s, line %d\n", expression, module, line);
}

}  // namespace quintor
