// Where an output goes, run as a user runs the programs: signals from outside, redirections,
// pipes, links and shared folders.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "bench/inputs.h"
#include "support/files.h"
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

// Runs the command with `descriptor` open on `file` as a shell opens it for "N>" or "N>>", once
// for each command, one after another on that one open file, as "( a; b ) > file" does. Each is
// to end with `status`.
void run_onto(const std::vector<arguments>& commands, int descriptor, const std::string& file,
              bool append, int status = 0) {
    const int opened =
        ::open(file.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0644);
    QUINTOR_ASSERT(opened >= 0);
    for (const arguments& command : commands) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int nowhere = ::open("/dev/null", O_WRONLY);
            ::dup2(nowhere, STDOUT_FILENO);
            ::dup2(nowhere, STDERR_FILENO);
            ::dup2(opened, descriptor);
            exec_program(command);
        }
        EXPECT_EQ(wait_for(child), status) << command.front();
    }
    ::close(opened);
}

// The file is never renamed over: what was in it stays, and each run follows the one before.
TEST(Destinations, AnOpenFileOfTheRunIsWrittenBehindWhatIsInIt) {
    const sandbox box;
    box.copy_example("plate.igs");
    box.copy_example("flange.igs");
    ASSERT_EQ(box.run({"lineends", "plate.igs", "whole.txt", "1"}).status, 0);
    const std::string whole = box.read("whole.txt");
    const std::string twice = whole + whole;
    fs::create_symlink("/dev/stdout", "link.txt");
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "link.txt"}) {
        SCOPED_TRACE(name);
        box.write("log.txt", "earlier lines\n");
        const arguments command = {"lineends", "plate.igs", name, "1"};
        run_onto({command}, STDOUT_FILENO, "log.txt", true);
        run_onto({command}, STDOUT_FILENO, "log.txt", true);
        EXPECT_TRUE(box.read("log.txt") == "earlier lines\n" + twice);
        run_onto({command, command}, STDOUT_FILENO, "log.txt", false);
        EXPECT_TRUE(box.read("log.txt") == twice);
    }

    // A design file is patched and read back where it is being built.
    ASSERT_EQ(box.run({"igesload", "plate", "plate"}).status, 0);
    ASSERT_EQ(box.run({"igesload", "flange", "flange"}).status, 0);
    const std::string both = box.read("plate.dsn") + box.read("flange.dsn");
    fs::create_symlink("/dev/fd/3", "out.dsn");
    run_onto({{"igesload", "plate", "out"}, {"igesload", "flange", "out"}}, 3, "both.dsn", false);
    EXPECT_TRUE(box.read("both.dsn") == both);
    box.write("both.dsn", box.read("plate.dsn"));
    run_onto({{"igesload", "flange", "out"}}, 3, "both.dsn", true);
    EXPECT_TRUE(box.read("both.dsn") == both);
    EXPECT_TRUE(fs::is_symlink("out.dsn"));
}

TEST(Destinations, APipeIsWrittenForTheReaderThatComesLate) {
    const sandbox box;
    box.copy_example("plate.igs");
    ASSERT_EQ(box.run({"lineends", "plate.igs", "whole.txt", "1"}).status, 0);
    ASSERT_EQ(::mkfifo("out.txt", 0600), 0);
    const pid_t child = box.start({"lineends", "plate.igs", "out.txt", "1"});
    std::this_thread::sleep_for(200ms);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the run ended without its reader";
    std::string read;
    {
        const int reader = ::open("out.txt", O_RDONLY | O_CLOEXEC);
        std::array<char, 4096> block{};
        for (ssize_t size = 0; (size = ::read(reader, block.data(), block.size())) > 0;) {
            read.append(block.data(), size);
        }
        ::close(reader);
    }
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_TRUE(read == box.read("whole.txt"));

    // igesload builds its design file in place, and says so before it waits for any reader.
    ASSERT_EQ(::mkfifo("plate.dsn", 0600), 0);
    const run_result refused = box.run({"igesload", "plate"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out + refused.err,
                HasSubstr("Error opening plate.dsn: It is a pipe or a terminal"));
}

// Each file that a run reads stays as it was, whatever output or debug file is named after it.
TEST(Inputs, NoOutputReplacesAFileThatTheRunRead) {
    struct read_file {
        arguments command;
        std::string kept;
    };
    const std::vector<read_file> cases = {
        {{"clload", "bracket", "QUINTOR.CFG"}, "QUINTOR.CFG"},
        {{"clload", "bracket", "settings.inc"}, "QUINTOR.CFG"},
        {{"cadlwrite", "bracket", "QUINTOR.CFG"}, "QUINTOR.CFG"},
        {{"igesload", "plate", "igesload.cfg"}, "igesload.cfg"},
        {{"igesload", "plate", "settings.dsn"}, "QUINTOR.CFG"},
        {{"lineends", "plate.igs", "/dev/stdout", "1"}, "plate.igs"},
    };
    for (const read_file& run : cases) {
        SCOPED_TRACE(run.command.front() + " " + run.command[2]);
        const sandbox box;
        for (const char* name : {"QUINTOR.CFG", "igesload.cfg", "plate.igs", "bracket.apt"}) {
            box.copy_example(name);
        }
        ASSERT_EQ(box.run({"clload", "bracket"}).status, 0);
        fs::create_symlink("QUINTOR.CFG", "settings.inc");
        fs::create_symlink("QUINTOR.CFG", "settings.dsn");
        const std::string kept = box.read(run.kept);
        if (run.command.back() == "1") {
            run_onto({run.command}, STDOUT_FILENO, "plate.igs", true, 1);
        } else {
            const run_result result = box.run(run.command);
            EXPECT_EQ(result.status, 1) << result;
            EXPECT_THAT(result.out + result.err, HasSubstr("It is the input file"));
        }
        EXPECT_TRUE(box.read(run.kept) == kept);
    }

    // A debug file too, which igesload would otherwise open on the file that it has just read.
    const sandbox box;
    box.copy_example("plate.igs");
    std::string settings = project_file("examples/igesload.cfg");
    for (const auto& [line, value] :
         {std::pair{"Debuglevel          0", "Debuglevel 1"},
          {"DebugOutput         0", "DebugOutput 2"},
          {"DebugFile           debug.fil", "DebugFile IGESLOAD.CFG"}}) {
        settings.replace(settings.find(line), std::string_view(line).size(), value);
    }
    box.write("igesload.cfg", settings);
    box.run({"igesload", "plate"});
    EXPECT_TRUE(box.read("igesload.cfg") == settings);
}

// A failed open says why, as every program does.
TEST(Messages, AnOutputThatCannotBeOpenedNamesTheCause) {
    const sandbox box;
    box.copy_example("slot.nc");
    box.copy_example("patch.cdl");
    fs::create_directory("slot.inc");
    fs::create_directory("patch.dsn");
    EXPECT_THAT(box.run({"ncload", "slot"}, {.input = "0\n.125\ny\n"}).err,
                EndsWith("Open incfile failed on slot: Is a directory\n"));
    EXPECT_THAT(box.run({"cadlsurf", "patch.cdl"}).err,
                EndsWith("Error opening file patch.dsn: Is a directory\n"));
}

// Each program that cannot open a file says its own message, then why, before the message's line
// end if it has one: a folder, a file that is not there, one that may not be read.
TEST(Messages, AnInputThatCannotBeOpenedNamesTheCause) {
    enum class cause { folder, missing, unreadable };
    const struct {
        cause kind;
        const char* text;
    } causes[] = {
        {cause::folder, "Is a directory"},
        {cause::missing, "No such file or directory"},
        {cause::unreadable, "Permission denied"},
    };
    const struct {
        arguments command;
        std::string file;                // the one that cannot be opened
        std::string says;                // the program's message; the cause follows it
        std::string ends_in;             // after the cause
        bool searches_a_folder = false;  // so that a folder is no failure
    } programs[] = {
        {{"ncload", "slot"}, "slot.nc", "Open ifile failed on slot: ", "\n"},
        {{"dbdump", "part"}, "part.dsn", "Cannot open part.dsn: ", "\n"},
        {{"dbrepair", "part"}, "part.dsn", "Cannot open part.dsn: ", "\n"},
        {{"downgrade", "part"}, "part.dsn", "Cannot open part.dsn: ", "\n"},
        {{"pathdump", "job"}, "job.inc", "Can't open job.inc: ", ""},
        {{"pathjoin", "out", "job"}, "job.inc", "Can't open job.inc: ", "\n"},
        {{"pathjoin", "out", "-f", "list"}, "list", "Can't open list: ", "", true},
        {{"pathmove", "job"}, "job.inc", "Can't open job.inc: ", ""},
        {{"pathparams", "job"},
         "quintor.set",
         "Unable to open quintor.set file.  Exiting.: ",
         "\n"},
        {{"vdaload", "part"}, "part.vda", "Error opening part.vda: ", "\n"},
    };
    for (const auto& [kind, text] : causes) {
        // The superuser reads any file.
        if (kind == cause::unreadable && ::geteuid() == 0) continue;
        for (const auto& program : programs) {
            if (kind == cause::folder && program.searches_a_folder) continue;
            const sandbox box;
            if (program.file != "job.inc") box.write("job.inc", toolpath_file({}));
            if (kind == cause::folder) fs::create_directory(program.file);
            if (kind == cause::unreadable) {
                box.write(program.file, "");
                fs::permissions(program.file, fs::perms::none);
            }
            const run_result run = box.run(program.command);
            EXPECT_EQ(run.status, 1) << program.command[0] << ", " << text << run;
            EXPECT_THAT(run.out + run.err, HasSubstr(program.says + text + program.ends_in))
                << program.command[0] << run;
        }
    }
}

// A member of a file's group who replaces it in a shared folder leaves it in that group, with its
// mode; only the owner becomes his. The users need not exist, only their numbers.
TEST(Owners, AReplacedFileKeepsItsGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run as another user";
    constexpr uid_t owner = 42301;
    constexpr uid_t mate = 42302;
    constexpr gid_t shared = 42303;
    constexpr gid_t own_group = 42304;
    const sandbox box;
    fs::permissions(box.path(), fs::perms::all);
    box.copy_example("bracket.apt");
    box.write("bracket.inc", "an earlier result\n");
    ASSERT_EQ(::chown("bracket.inc", owner, shared), 0);
    ASSERT_EQ(::chmod("bracket.inc", 0664), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        if (::setgroups(1, &shared) != 0 || ::setgid(own_group) != 0 || ::setuid(mate) != 0) {
            ::_exit(127);
        }
        exec_program({"clload", "bracket"});
    }
    ASSERT_EQ(wait_for(child), 0);
    struct stat replaced {};
    ASSERT_EQ(::stat("bracket.inc", &replaced), 0);
    EXPECT_NE(box.read("bracket.inc"), "an earlier result\n");
    EXPECT_EQ(replaced.st_gid, shared);
    EXPECT_EQ(replaced.st_mode & 07777, 0664);
    EXPECT_EQ(replaced.st_uid, mate);
}

}  // namespace
}  // namespace quintor::test
