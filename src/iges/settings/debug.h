// The debug stream of igesload.
#pragma once

#include <optional>

#include "platform/console.h"
#include "platform/streams.h"

namespace quintor::iges {

class debug_stream {
public:
    // One that prints nothing.
    debug_stream() = default;

    // To the standard output or error stream, or to a file of its own.
    debug_stream(int debug_level, console& con, bool to_errors)
        : level_(debug_level), con_(&con), to_errors_(to_errors) {}
    debug_stream(int debug_level, output_file target)
        : level_(debug_level), file_(std::move(target)) {}

    // Prints when Debuglevel is at least `level`.
    [[gnu::format(printf, 3, 4)]] void dbg_print(int level, const char* format, ...);

    void close();

private:
    int level_ = 0;
    console* con_ = nullptr;
    bool to_errors_ = false;
    std::optional<output_file> file_;
};

}  // namespace quintor::iges
