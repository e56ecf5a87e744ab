/*
 * Gives a test a temporary folder and runs programs in it, as child processes or inside the test
 * process itself. A child takes its input from a scratch file, enters the folder after the fork
 * and becomes the program through exec_program. run collects its output and status, while start
 * hands back a pid that the caller must pass to wait_for. The constructor changes the current
 * directory of the whole process and the destructor restores it, so sandboxes that overlap must be
 * nested.
 */
#include "support/sandbox.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/files.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

// The alarm outlives the exec, so a program that hangs is ended by SIGALRM, unless it handles
// that, and shows status 128 + 14 = 142.
constexpr unsigned seconds_until_hung = 120;

std::string read_whole(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    // An unreadable file fails the test, and the caller goes on with an empty string.
    if (!stream) ADD_FAILURE() << "cannot read " << path;
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return bytes.str();
}

// Reads both pipes to their ends, whichever the child fills first.
void drain(std::array<int, 2> pipes, std::array<std::string*, 2> texts) {
    std::array<pollfd, 2> waiting = {{{pipes[0], POLLIN, 0}, {pipes[1], POLLIN, 0}}};
    // poll passes over negative descriptors, so a pipe that has ended drops out of the wait once
    // -1 takes its place.
    while (waiting[0].fd >= 0 || waiting[1].fd >= 0) {
        ::poll(waiting.data(), waiting.size(), -1);
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            // A hang-up can come without POLLIN, so whatever the event, the read decides: zero
            // bytes mean the end.
            if (waiting[i].revents == 0) continue;
            std::array<char, 65536> block;
            const ssize_t size = ::read(waiting[i].fd, block.data(), block.size());
            if (size > 0) {
                texts[i]->append(block.data(), size);
            } else {
                ::close(std::exchange(waiting[i].fd, -1));
            }
        }
    }
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const run_result& result) {
    return stream << "status " << result.status << "\n--- out\n"
                  << result.out << "\n--- err\n"
                  << result.err;
}

sandbox::sandbox() : previous_(fs::current_path()) {
    std::string name = fs::temp_directory_path() / "quintor-test-XXXXXX";
    QUINTOR_ASSERT(::mkdtemp(name.data()) != nullptr);
    // mkdtemp replaces the X's within name itself, so the path is right only after the call.
    path_ = name;
    fs::current_path(path_);
    ::unsetenv("QUINTOR");
}

sandbox::~sandbox() {
    fs::current_path(previous_);
    fs::remove_all(path_);
}

void sandbox::write(const std::string& name, std::string_view bytes) const {
    fs::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << bytes;
}

void sandbox::copy_example(const std::string& name) const {
    write(name, project_file("examples/" + name));
}

std::string sandbox::read(const std::string& name) const { return read_whole(path_ / name); }

bool sandbox::exists(const std::string& name) const { return fs::exists(path_ / name); }

std::vector<std::string> sandbox::files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        if (!entry.is_directory()) names.push_back(entry.path().lexically_relative(path_));
    }
    // The iterator promises no order; sorted names can be compared with a fixed list.
    std::ranges::sort(names);
    return names;
}

run_result sandbox::run(const arguments& command, const run_options& options) const {
    const file input = file_holding(options.input);
    // Stays empty, and adds nothing to the result, unless output_is_file sends the standard output
    // here. The size limit acts on files, not on pipes.
    const file output = file_holding("");
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    QUINTOR_ASSERT(::pipe(out.data()) == 0 && ::pipe(err.data()) == 0);

    const pid_t child = ::fork();
    if (child == 0) {
        fs::current_path(path_);
        ::dup2(input.descriptor(), STDIN_FILENO);
        ::dup2(options.output_is_file ? output.descriptor() : out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        exec_program(command, options);
    }
    ::close(out[1]);
    ::close(err[1]);
    run_result result;
    // The pipes end only when no process holds a write end, which is why this one has closed its
    // own. Draining comes before waiting, since a child blocked on a full pipe would never exit.
    drain({out[0], err[0]}, {&result.out, &result.err});
    result.status = wait_for(child);
    result.out += bytes_of(output);
    return result;
}

pid_t sandbox::start(const arguments& command, const run_options& options,
                     const std::string& folder) const {
    // The fork gives the child its own descriptor, so the input lasts although this file goes when
    // start returns.
    const file input = file_holding(options.input);
    const pid_t child = ::fork();
    if (child == 0) {
        fs::current_path(path_ / folder);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(input.descriptor(), STDIN_FILENO);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        exec_program(command, options);
    }
    return child;
}

run_result run_in_process(program_main main, const arguments& args, std::string_view input) {
    console con(file_holding(input), file_holding(""), file_holding(""));
    const int status = run_program(args, con, main);
    return {status, bytes_of(con.out().target()), bytes_of(con.err().target())};
}

fs::path project_path(const std::string& name) { return fs::path(SOURCE_DIR) / name; }

std::string project_file(const std::string& name) { return read_whole(project_path(name)); }

fs::path program_folder() { return PROGRAM_DIR; }

void exec_program(const arguments& command, const run_options& options) {
    // A sanitizer's finding must not pass for an ordinary failure with status 1.
    ::setenv("ASAN_OPTIONS", "exitcode=99", 1);
    ::setenv("UBSAN_OPTIONS", "exitcode=99", 1);
    // putenv keeps the pointer, not a copy, so the strings must last until the exec. Coming later,
    // these settings override the two above.
    for (const std::string& setting : options.environment) {
        ::putenv(const_cast<char*>(setting.c_str()));
    }
    if (options.file_size_limit) {
        // With the hard limit equal to the soft one, an ordinary process cannot raise it again. A
        // write beyond it brings SIGXFSZ, or EFBIG where that signal is ignored.
        const rlimit limit{*options.file_size_limit, *options.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::alarm(seconds_until_hung);

    arguments words = command;
    // Joining an absolute path yields that path alone: "/bin/sh" stays as it is, while a bare name
    // is looked up among the built programs.
    words[0] = program_folder() / words[0];
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int wait_for(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137, as in a shell.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quintor::test
