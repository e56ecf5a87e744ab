// A folder of its own for each test, and the running of the built programs in it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program.h"

namespace quintor::test {

struct run_options {
    std::string input;                             // the standard input
    std::vector<std::string> environment;          // "NAME=value"
    std::optional<std::uint64_t> file_size_limit;  // plays a disk that fills up
    bool output_is_file = false;  // so that the limit holds for the standard output too
};

struct run_result {
    int status = -1;  // 128 plus the signal that killed it
    std::string out;
    std::string err;
};

std::ostream& operator<<(std::ostream& stream, const run_result& result);

// While it lives, its folder is the current directory.
class sandbox {
public:
    sandbox();
    sandbox(const sandbox&) = delete;
    sandbox& operator=(const sandbox&) = delete;
    ~sandbox();

    // Makes the folders that the name needs.
    void write(const std::string& name, std::string_view bytes) const;
    void copy_example(const std::string& name) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

    // Every file in the folder and below, sorted.
    std::vector<std::string> files() const;
    const std::filesystem::path& path() const { return path_; }

    // Runs a built program; the command's first word is its name.
    run_result run(const arguments& command, const run_options& options = {}) const;

    // Starts one in a folder of the sandbox and returns at once; wait_for gives its status. What
    // it prints is dropped.
    pid_t start(const arguments& command, const run_options& options = {},
                const std::string& folder = ".") const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// Runs a main in this process, on a console of its own.
run_result run_in_process(program_main main, const arguments& args, std::string_view input = {});

// The place and the bytes of a file of the project, such as "examples/quintor.tol".
std::filesystem::path project_path(const std::string& name);
std::string project_file(const std::string& name);

// Where the built programs are.
std::filesystem::path program_folder();

// In a child process: becomes the built program.
[[noreturn]] void exec_program(const arguments& command, const run_options& options = {});

// The status of a child as run_result gives it.
int wait_for(pid_t child);

}  // namespace quintor::test
