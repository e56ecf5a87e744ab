// scripts/install-packages, run against stand-ins for the package tools, which record their calls.

#include "platform/text.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

struct machine {
    const char* user_id;
    bool has_sudo;
    bool clang_format_on_path = true;
};

// A machine that lacks cmake and libgtest-dev, and has every other package with its command, but
// perhaps clang-format's. Installing cmake brings its command.
run_result install_packages(const sandbox& box, machine on, const std::string& jobs) {
    const auto tool = [&](const std::string& name, const std::string& body) {
        box.write("bin/" + name, "#!/bin/sh\n" + body + "\n");
        fs::permissions(box.path() / "bin" / name, fs::perms::owner_all);
    };
    tool("dpkg-query",
         "case \"$3\" in cmake|libgtest-dev) exit 1 ;; esac\necho 'install ok installed'");
    tool("id", std::string("echo ") + on.user_id);
    tool("apt-get",
         "echo apt-get \"$@\" >>calls\ncase \"$*\" in *cmake*) /bin/cp bin/c++ bin/cmake ;; esac");
    if (on.has_sudo) tool("sudo", "echo sudo \"$@\" >>calls");
    for (const char* command : {"c++", "ninja", "clang-tidy", "gzip"}) tool(command, "");
    if (on.clang_format_on_path) tool("clang-format", "");
    fs::create_symlink("/bin/grep", box.path() / "bin/grep");
    // The script's path is a word of its own, as a blank in the project's folder must not part it.
    std::vector<std::string> command = {"/bin/sh", project_path("scripts/install-packages")};
    for (std::string_view rest = jobs; !rest.empty();) command.emplace_back(take_word(rest, " "));
    // Without CXX, the compiler is c++.
    return box.run(command, {.environment = {"PATH=" + (box.path() / "bin").string(), "CXX="}});
}

TEST(InstallPackages, InstallsAsRootAndOtherwiseSaysHow) {
    const struct {
        machine on;
        std::string jobs;
        int status;
        const char* message;  // on the standard error stream
        const char* calls;
    } cases[] = {
        {{"0", false},
         "build test",
         0,
         "",
         "apt-get update -qq\n"
         "apt-get install -y -qq --no-install-recommends cmake libgtest-dev\n"},
        {{"1000", false},
         "build test",
         1,
         "missing packages: cmake libgtest-dev. As root, install them with\n"
         "    apt-get update && apt-get install --no-install-recommends cmake libgtest-dev\n"
         "and run make again.\n",
         nullptr},
        {{"1000", true},
         "build test",
         1,
         "missing packages: cmake libgtest-dev. Install them with\n"
         "    sudo apt-get update && sudo apt-get install --no-install-recommends cmake "
         "libgtest-dev\n",
         nullptr},
        {{"1000", false}, "lint bench", 0, "", nullptr},
        {{"1000", true, false},
         "format",
         1,
         "not on the PATH: clang-format. Put the folder that holds them on the PATH, or install "
         "them\n(on Debian: apt-get install --no-install-recommends clang-format), and run make "
         "again.\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.on.user_id + (" " + c.jobs));
        const sandbox box;
        const run_result run = install_packages(box, c.on, c.jobs);
        EXPECT_EQ(run.status, c.status) << run;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        if (c.calls) {
            EXPECT_EQ(box.read("calls"), c.calls);
        } else {
            EXPECT_FALSE(box.exists("calls"));
        }
    }
}

}  // namespace
}  // namespace quintor::test
