// The libFuzzer entry points, the same for every program.
//     fuzz_PROGRAM --reader=NAME [libFuzzer's flags] [folder... | file...]
//     fuzz_PROGRAM --list        prints each reader of the table with its program and its seeds

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "fuzz/mutators.h"
#include "fuzz/promises.h"

namespace quintor {
// A const at namespace scope would be private to its own file; extern, here and at the definition,
// lets the linker join the two.
extern const program_main fuzzed_main;
extern const char* const fuzzed_program;
}  // namespace quintor

namespace quintor::fuzz {
namespace {

namespace fs = std::filesystem;

// Where the input sets the amount, the disk is full early.
constexpr rlim_t largest_asked_output = 1 << 20;

// libFuzzer's entry points and a signal handler can reach only what is global.
const reader* chosen = nullptr;
// The handler in run_with_limit sets this, and a volatile sig_atomic_t is what a handler may
// portably write. It is cleared before a run and read after it.
volatile std::sig_atomic_t output_ran_away = 0;

// In place of the user's current directory, during a run only.
class work_folder {
public:
    // This needs chosen to be set already. mkdtemp writes the real name over the X characters in
    // place, so path_ is taken from name only afterwards.
    work_folder() {
        std::string name = fs::temp_directory_path() / "quintor-fuzz-XXXXXX";
        QUINTOR_ASSERT(::mkdtemp(name.data()) != nullptr);
        path_ = name;
        inside([] { copy_needed_samples(*chosen); });
    }
    ~work_folder() { fs::remove_all(path_); }

    // Going back to home_ keeps relative corpus paths valid for libFuzzer between runs.
    void inside(auto work) const {
        fs::current_path(path_);
        work();
        fs::current_path(home_);
    }

private:
    fs::path home_ = fs::current_path();
    fs::path path_;
};

file scratch_holding(std::string_view bytes) {
    opened<file> scratch = file::scratch();
    QUINTOR_ASSERT(scratch && !scratch->write_at(0, bytes).error);
    return std::move(*scratch);
}

std::string bytes_of(const output_file& stream) {
    std::string bytes(stream.target().size(), '\0');
    stream.target().read_at(0, bytes);
    return bytes;
}

// The file size limit holds for the whole process, so it must be put back before libFuzzer writes
// files of its own.
int run_with_limit(const arguments& args, console& con) {
    rlimit usual{};
    ::getrlimit(RLIMIT_FSIZE, &usual);
    // Only the soft limit is lowered. An ordinary process could not raise the hard one again.
    const rlimit limited{chosen->sets_amounts ? largest_asked_output : largest_output,
                         usual.rlim_max};
    output_ran_away = 0;
    // By default SIGXFSZ would kill the process. With a handler the write fails instead, and the
    // program can report that.
    std::signal(SIGXFSZ, [](int /*signal*/) { output_ran_away = 1; });
    ::setrlimit(RLIMIT_FSIZE, &limited);
    const int status = run_program(args, con, fuzzed_main);
    ::setrlimit(RLIMIT_FSIZE, &usual);
    return status;
}

// The order matters: the outputs are judged while they still lie in the folder and are removed
// last, or the next run would be blamed for them.
void try_input(const invocation& run, std::string_view bytes) {
    console con(scratch_holding(place_input(*chosen, run, bytes)), scratch_holding(""),
                scratch_holding(""));
    arguments args = run.words();
    args[0].insert(0, "./");  // an installed program's configuration must play no part
    const int status = run_with_limit(args, con);
    const std::string out = bytes_of(con.out());
    const std::string err = bytes_of(con.err());

    std::string broken = broken_promise(*chosen, {bytes, status, out, err});
    // This replaces any fault found above, since output cut off at the limit may well look broken
    // in other ways. Where the input sets the amount, reaching the limit is expected.
    if (output_ran_away != 0 && !chosen->sets_amounts) broken = "the output has no end";
    if (!broken.empty()) {
        constexpr std::size_t shown = 400;
        // Prints the end of the error output: of 1000 bytes those from 600 on, of 100 bytes all.
        std::fprintf(stderr, "%s\nBROKEN PROMISE: %s: %s\n",
                     err.substr(err.size() - std::min(err.size(), shown)).c_str(),
                     run.command.c_str(), broken.c_str());
        // libFuzzer takes the abort for a crash and saves the input.
        std::abort();
    }
    remove_outputs(*chosen);
}

[[noreturn]] void list_readers() {
    for (const reader& row : readers()) {
        std::printf("%s %s", row.name.c_str(), row.program().c_str());
        char separator = ' ';
        for (const std::string& seed : seed_files(row)) {
            // exchange hands out the space once and the comma from then on, as in "name program
            // a,b".
            std::printf("%c%s", std::exchange(separator, ','), seed.c_str());
        }
        std::printf("\n");
    }
    std::exit(exit_success);
}

// Without --reader the program's own name is looked up; of several, the last counts. After a
// return chosen is not null, which the rest of the harness relies on.
void choose_reader(const arguments& args) {
    std::string name = fuzzed_program;
    for (const std::string& word : args) {
        if (word == "--list") list_readers();
        if (word.starts_with("--reader=")) name = word.substr(word.find('=') + 1);
    }
    chosen = find_reader(name);
    if (chosen != nullptr && chosen->program() == fuzzed_program) return;
    std::fprintf(stderr, "%s has no reader %s\n", fuzzed_program, name.c_str());
    std::exit(exit_failure);
}

std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::unsetenv("QUINTOR");
    choose_reader({*argv, *argv + *argc});
    return 0;
}

// The folder is made at the first input, when chosen is known, and lasts until the process exits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const work_folder folder;
    folder.inside([&] {
        for (const invocation& run : chosen->runs) try_input(run, as_text(data, size));
    });
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned seed) {
    dice luck(seed);
    const std::string changed = mutate(chosen->input, as_text(data, size), luck);
    // copy cuts the result at max_size and returns the length that libFuzzer is to use.
    return changed.copy(reinterpret_cast<char*>(data), max_size);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* a, std::size_t a_size,
                                                 const std::uint8_t* b, std::size_t b_size,
                                                 std::uint8_t* out, std::size_t max_size,
                                                 unsigned seed) {
    dice luck(seed);
    const std::string crossed = cross(chosen->input, as_text(a, a_size), as_text(b, b_size), luck);
    return crossed.copy(reinterpret_cast<char*>(out), max_size);
}

// igesload would catch its own faults and end with status 1. Few stack frames keep allocation fast.
extern "C" const char* __asan_default_options() {
    return "allow_user_segv_handler=0:handle_sigill=2:malloc_context_size=8:quarantine_size_mb=16";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

}  // namespace quintor::fuzz
