// The message routine of igesload, and its guarded heap, which reports through it.
#pragma once

#include <string_view>

#include "platform/console.h"
#include "util/heap.h"

namespace quintor::iges {

// The text and a line end on the standard output.
void print_line(console& con, std::string_view text);

// The same, and the end of the run with status 1. The design file is finished on the way out.
[[noreturn]] void vm_fatal(console& con, std::string_view text);

// The heap for the few buffers that last as long as the run.
guarded_heap make_translator_heap(console& con);

}  // namespace quintor::iges
