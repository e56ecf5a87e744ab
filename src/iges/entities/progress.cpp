#include "iges/entities/progress.h"

#include "platform/fatal.h"
#include "platform/numbers.h"

namespace quintor::iges {
namespace {

constexpr int count_width = 5;
constexpr int line_width = 43;

}  // namespace

void progress_stream::begin_pass(long to_go) { stream().print(" %5ld   records to go.\r ", to_go); }

bool progress_stream::poll_escape(long to_go) {
    line_ = ' ';
    append_integer(line_, to_go, count_width);
    line_ += " \r ";
    stream().write(line_);

    poll_interrupt();
    while (const auto key = con_.poll_key()) {
        if (*key == key_escape) return true;
    }
    return false;
}

void progress_stream::poll_interrupt() {
    if (!interrupt_.interrupted()) return;
    con_.print("CTRL-C hit, exiting.\n");
    exit_program(exit_failure);
}

void progress_stream::progress_line(const char* label, long done, long total) {
    stream().print(" %s : %5ld of %5ld \r ", label, done, total);
}

void progress_stream::clear_line() { stream().print("%*s\r ", line_width, ""); }

}  // namespace quintor::iges
