#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/paths.h"
#include "platform/signals.h"
#include "platform/streams.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

TEST(Paths, AFileIsFoundAsSpelledThenIgnoringCase) {
    const sandbox box;
    for (const char* name : {"jobs/part.inc", "Both.dsn", "both.dsn", "odd\\name"})
        box.write(name, "");
    EXPECT_EQ(find_path("JOBS\\Part.INC"), "jobs/part.inc");
    EXPECT_EQ(find_path("both.dsn"), "both.dsn");
    EXPECT_EQ(find_path("odd\\name"), "odd\\name");
    EXPECT_EQ(find_path("jobs/other.inc"), std::nullopt);
    EXPECT_EQ(native_path("jobs\\NEW.inc"), "jobs/NEW.inc");
    EXPECT_EQ(file::open("jobs").error, std::errc::is_a_directory);
}

TEST(Paths, WildcardsExpandInOrderToOrdinaryFiles) {
    const sandbox box;
    for (const char* name : {"d/b.dsn", "d/A.DSN", "d/.hidden.dsn", "d/x.dsn/y", "d/ab.inc"}) {
        box.write(name, "");
    }
    EXPECT_THAT(expand_wildcards({"d\\*.dsn", "d/??.*c", "none*", "plain"}),
                ElementsAre("d/A.DSN", "d/b.dsn", "d/ab.inc", "none*", "plain"));
}

TEST(Paths, TheProgramsDirectoryIsFoundThroughPath) {
    const sandbox box;
    box.write("tools/dbdump", "");
    std::filesystem::permissions("tools/dbdump", std::filesystem::perms::owner_all);
    const char* const path = std::getenv("PATH");
    const std::string previous = path != nullptr ? path : "";
    setenv("PATH", "nowhere:tools", 1);
    EXPECT_EQ(program_directory("dbdump"), "tools/");
    EXPECT_EQ(program_directory("/opt/cam/dbdump"), "/opt/cam/");
    setenv("PATH", previous.c_str(), 1);
}

// The first line end says whether CR alone ends a line, where the text's other line ends agree; a
// run of CRs before LF does not.
TEST(Streams, TextHasAnyLineEndAndStopsAtCtrlZ) {
    const std::string long_line(200000, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n\r\nb\n", "a\n\nb\n"},
        {"a\rb c\r\rd\r", "a\nb c\n\nd\n"},
        {"a\rb\r\nc\r\x1a\r", "a\nb\nc\n"},
        {"\r" + long_line + "\rz", "\n" + long_line + "\nz\n"},
        {long_line + "\r", long_line + "\n"},
        {"a\r\r\nb\rc\n", "a\r\nb\rc\n"},
        // A lone CR within the first line of a text of LFs or CR LFs ends no line.
        {"PPRINT a\rb\nc\nd\n", "PPRINT a\rb\nc\nd\n"},
        {"a\rb\r\nc\r\n", "a\rb\nc\n"},
        {"no end", "no end\n"},
        {"a\nb\x1a"
         "c\nd\n",
         "a\nb\n"},
        {"a\n\x1a\nb\n", "a\n"},
        {"a\n" + long_line + "\r\nb", "a\n" + long_line + "\nb\n"},
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(input_file(file_holding(bytes)).read_text(), text);
    }
}

TEST(Streams, PatchesAndSeeksReachBehindTheBuffer) {
    output_file output = output_file::scratch();
    for (int i = 0; i < 50000; ++i) output.print("%05d\n", i);
    output.write_at(6, "first");
    output.write_at(6 * 49999, "final");
    input_file input = std::move(output).reopen();
    for (const auto& [line, text] :
         {std::pair{49999, "final"}, {1, "first"}, {20000, "20000"}, {19999, "19999"}}) {
        input.seek(6 * line);
        EXPECT_EQ(input.read_line(), text);
        EXPECT_EQ(input.position(), 6 * (line + 1));
    }
}

TEST(Streams, AnInputIsNeverTruncatedUnderAnyName) {
    const sandbox box;
    box.write("part.igs", "precious");
    std::filesystem::create_symlink("part.igs", "soft");
    std::filesystem::create_hard_link("part.igs", "hard");
    auto input = input_file::open("PART.IGS");
    for (const char* name : {"part.igs", ".\\part.igs", "soft", "hard"}) {
        EXPECT_FALSE(output_file::create(name, {&input->source()})) << name;
    }
    EXPECT_EQ(box.read("part.igs"), "precious");
}

// Through a link, the file that it names is replaced, and keeps its permissions.
TEST(Streams, AnOutputReplacesTheEarlierFileWhenClosedAndOnlyThen) {
    namespace fs = std::filesystem;
    const sandbox box;
    box.write("dir/old", "earlier");
    fs::permissions("dir/old", fs::perms(0640));
    fs::create_symlink("dir/old", "link");
    {
        auto output = output_file::create("link", {});
        output->write("new");
        output->flush();
        EXPECT_EQ(box.read("dir/old"), "earlier");
        EXPECT_TRUE(output->target().is_named("dir/old"));
        output->close();
    }
    EXPECT_TRUE(fs::is_symlink("link"));
    EXPECT_EQ(box.read("dir/old"), "new");
    EXPECT_EQ(fs::status("dir/old").permissions(), fs::perms(0640));

    output_file::create("link", {})->write("lost");
    auto kept = output_file::create("dir/old", {});
    kept->write("kept");
    kept->keep_unfinished();
    EXPECT_EQ(box.read("dir/old"), "new");
    kept.handle.reset();
    EXPECT_EQ(box.read("dir/old"), "kept");
    EXPECT_EQ(box.files(), (std::vector<std::string>{"dir/old", "link"}));
}

// A private file and its place in the table of those that a deadly signal removes are made while
// the signals are held, so that a signal in between, a fault's sent by kill too, waits for both.
// (SIGILL, as a sanitizer leaves it to the program.)
TEST(Signals, ADeadlySignalWaitsUntilThePrivateFileIsNoted) {
    const sandbox box;
    for (const int signal : {SIGTERM, SIGILL}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0) {
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            clean_up_before_deadly_signals();
            {
                const deadly_signals_held held;
                box.write("private", "");
                ::kill(::getpid(), signal);
                note_private_file("private");
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(std::filesystem::exists("private"));
    }
}

// A chain of relative links, from their own directories, to a file that does not exist yet; a
// loop of links leads nowhere and stays as it is.
TEST(Streams, AnOutputFollowsItsLinksToTheFileTheyName) {
    namespace fs = std::filesystem;
    const sandbox box;
    fs::create_directories("dir/deeper");
    fs::create_symlink("dir/first", "out");
    fs::create_symlink("deeper/second", "dir/first");
    fs::create_symlink("../../result", "dir/deeper/second");
    for (const char* bytes : {"new", "newer"}) {
        auto output = output_file::create("out", {});
        output->write(bytes);
        output->close();
        EXPECT_EQ(box.read("result"), bytes);
    }
    fs::create_symlink("loop", "round");
    fs::create_symlink("round", "loop");
    EXPECT_FALSE(output_file::create("loop", {}));
    EXPECT_TRUE(fs::is_symlink("loop"));
    fs::remove("loop");
    EXPECT_EQ(box.files(), (std::vector<std::string>{"dir/deeper/second", "dir/first", "out",
                                                     "result", "round"}));
}

TEST(Streams, AFullDiskIsFatalAtTheLatestOnClosing) {
    auto output = output_file::create("/dev/full", {});
    output->write("little");
    EXPECT_THAT(exit_message([&] { output->close(); }), StartsWith("Error writing /dev/full: "));
}

}  // namespace
}  // namespace quintor::test
