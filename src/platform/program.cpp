#include "platform/program.h"

#include <new>

#include "platform/file.h"
#include "platform/signals.h"

namespace quintor {
namespace {

template <class Work>
program_exit outcome_of(Work work) {
    try {
        return {work(), {}};
    } catch (const program_exit& exit) {
        return exit;
    } catch (const std::bad_alloc&) {
        return {exit_failure, "Insufficient memory.\n"};
    }
}

}  // namespace

int run_program(const arguments& args, console& con, program_main main) {
    forget_inputs_of_the_run();
    program_exit outcome = outcome_of([&] { return main(args, con); });
    forget_inputs_of_the_run();

    // Printing can fail in its turn, once for each stream.
    while (true) {
        const program_exit printed = outcome_of([&] {
            con.err().write(outcome.message);
            outcome.message.clear();
            con.flush();
            return exit_success;
        });
        if (printed.status == exit_success) return outcome.status;
        outcome = {exit_failure, outcome.message + printed.message};
    }
}

int run_program(int argc, char** argv, program_main main) {
    turn_write_signals_into_errors();
    clean_up_before_deadly_signals();
    arguments args(argv, argv + argc);
    if (args.empty()) args.emplace_back();
    console con;
    return run_program(args, con, main);
}

}  // namespace quintor
