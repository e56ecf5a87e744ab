// The table with which an importer ends its run.
#pragma once

#include <span>
#include <string_view>

#include "platform/console.h"

namespace quintor {

// What became of the statements of one kind.
struct tally {
    std::string_view kind;
    long translated = 0;
    long discarded = 0;

    void count(bool was_translated) { ++(was_translated ? translated : discarded); }
};

void print_report_heading(console& con);

// The heading, and a row for each kind that occurred. `format` names the input's format.
void translation_report(console& con, const char* format, std::span<const tally> tallies);

// The exit status behind a report. What it counts as discarded fails no run, but an input that was
// cut short inside a statement does, with a message.
int status_after_report(console& con, bool input_was_cut);

}  // namespace quintor
