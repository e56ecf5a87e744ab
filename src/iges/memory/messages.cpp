/*
 * Writes the messages of igesload to the standard output and turns the events of the guarded heap
 * into such messages.
 */
#include "iges/memory/messages.h"

#include "platform/fatal.h"

namespace quintor::iges {

void print_line(console& con, std::string_view text) {
    con.out().write(text);
    con.out().write("\n");
}

void vm_fatal(console& con, std::string_view text) {
    print_line(con, text);
    exit_program(exit_failure);
}

// The handler keeps a reference to the console, which must therefore outlive the heap. After the
// first three events control goes back to the heap; the last two end the run, so their cases need
// no return.
guarded_heap make_translator_heap(console& con) {
    return guarded_heap([&con](heap_event event) {
        switch (event) {
            case heap_event::bad_trailer: return print_line(con, "Memory signature corrupted.\n");
            case heap_event::bad_address: return print_line(con, "efind: bad address.\n");
            case heap_event::looped_list: return print_line(con, "efind: Looped list.\n");
            case heap_event::damaged: vm_fatal(con, "Corruption cleanup.");
            case heap_event::exhausted: vm_fatal(con, "Insufficient memory.\n");
        }
    });
}

}  // namespace quintor::iges
