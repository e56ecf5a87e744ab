// The progress lines, each of which overwrites the last, and the user's two ways to stop a run.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/signals.h"

namespace quintor::iges {

class progress_stream {
public:
    progress_stream(console& con, bool on_standard_output)
        : con_(con), on_standard_output_(on_standard_output) {}

    void begin_pass(long to_go);

    // Shows the count; true when Esc was pressed.
    [[nodiscard]] bool poll_escape(long to_go);

    // Ends the run when Ctrl-C was pressed. To be called where no face is half written.
    void poll_interrupt();

    void progress_line(const char* label, long done, long total);
    void clear_line();

private:
    output_file& stream() { return on_standard_output_ ? con_.out() : con_.err(); }

    console& con_;
    bool on_standard_output_;
    interrupt_guard interrupt_;
    std::string line_;
};

}  // namespace quintor::iges
