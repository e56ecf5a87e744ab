// Where an output goes, run as a user runs the programs: signals from outside, redirections,
// pipes, links and shared folders.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/inputs.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether a private file of an output being written is in the folder.
bool private_file_exists(const sandbox& box) {
    for (const std::string& name : box.files()) {
        if (name.starts_with(".")) return true;
    }
    return false;
}

bool wait_until(const std::function<bool()>& done) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// The run reads its input from a pipe, so it holds the private file for as long as the test
// keeps the pipe open.
class held_run {
public:
    explicit held_run(const sandbox& box) : box_(box) {
        box.write("out.txt", "an earlier result\n");
        QUINTOR_ASSERT(::mkfifo((box.path() / "in.txt").c_str(), 0600) == 0);
        // A sanitizer would take the signals of a fault itself; the run's own handlers are tested.
        const run_options options{
            .environment = {
                "ASAN_OPTIONS=exitcode=99:handle_segv=0:handle_sigbus=0:handle_sigfpe=0"}};
        child_ = box.start({"lineends", "in.txt", "out.txt", "1"}, options);
        writer_ = ::open("in.txt", O_WRONLY | O_CLOEXEC);
        QUINTOR_ASSERT(writer_ >= 0 && ::write(writer_, "a\n", 2) == 2);
    }
    held_run(const held_run&) = delete;
    held_run& operator=(const held_run&) = delete;
    ~held_run() { fs::remove(box_.path() / "in.txt"); }

    pid_t child() const { return child_; }

    int finish() {
        ::close(writer_);
        return wait_for(child_);
    }

private:
    const sandbox& box_;
    pid_t child_;
    int writer_;
};

// Every signal whose default ends a program. The C library keeps the two below SIGRTMIN for its
// own, and nothing can take them.
std::vector<int> deadly_signals() {
    std::vector<int> signals;
    const std::array harmless = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,
                                 SIGCHLD, SIGCONT, SIGURG,  SIGWINCH};
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (std::ranges::find(harmless, signal) != harmless.end()) continue;
        if (signal > 31 && signal < SIGRTMIN) continue;
        signals.push_back(signal);
    }
    return signals;
}

TEST(Signals, NoneThatEndsTheRunLeavesItsPrivateFile) {
    for (const int signal : deadly_signals()) {
        SCOPED_TRACE("signal " + std::to_string(signal));
        const sandbox box;
        held_run run(box);
        ASSERT_TRUE(wait_until([&] { return private_file_exists(box); }));
        ::kill(run.child(), signal);
        const int status = run.finish();
        if (signal == SIGPIPE || signal == SIGXFSZ) {
            // Only a write fails on them.
            EXPECT_EQ(status, 0);
            EXPECT_EQ(box.read("out.txt"), "a\n");
        } else {
            EXPECT_EQ(status, 128 + signal);
            EXPECT_EQ(box.read("out.txt"), "an earlier result\n");
        }
        EXPECT_FALSE(private_file_exists(box));
    }
}

// A background job of a shell that has no job control starts with Ctrl-C ignored.
TEST(Signals, OneThatWasIgnoredStaysIgnored) {
    const sandbox box;
    {
        opened<output_file> out = output_file::create("plate.igs", {});
        bench::write_analytic_faces(*out, 108);
        out->close();
    }
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(box.run({"igesload", "plate", "part"}).status, 0);
    const auto took = std::chrono::steady_clock::now() - began;
    const std::string whole = box.read("part.dsn");
    box.write("part.dsn", "an earlier result\n");
    const auto ignoring = [](int signal) {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        struct sigaction previous {};
        ::sigaction(signal, &action, &previous);
        return previous;
    };
    const struct sigaction previous = ignoring(SIGINT);
    const pid_t child = box.start({"igesload", "plate", "part"});
    ::sigaction(SIGINT, &previous, nullptr);
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(took / 10);
        ::kill(child, SIGINT);
    }
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_EQ(box.files(), (std::vector<std::string>{"part.dsn", "plate.igs"}));
    EXPECT_TRUE(box.read("part.dsn") == whole) << "not the whole result";
}

}  // namespace
}  // namespace quintor::test
