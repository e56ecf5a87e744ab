// Keeps the documents true: runs the commands of their console blocks in a copy of examples/.

#include <regex>

#include "platform/paths.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

// A line that begins with "$ ", and the lines of output shown behind it.
struct shown_command {
    std::string command;
    std::vector<std::string> output;
};

// As a terminal shows them, but for white space at their ends; empty ones are left out.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        std::string line;
        for (std::string_view written = take_word(text, "\n"); !written.empty();) {
            const std::string_view overprint = take_word(written, "\r");
            line.replace(0, overprint.size(), overprint);
        }
        if (!trim(line).empty()) lines.emplace_back(trim(line));
    }
    return lines;
}

std::vector<shown_command> commands_of(const std::string& page) {
    std::vector<shown_command> commands;
    bool in_block = false;
    for (const std::string& line : lines_of(project_file(page))) {
        if (line.starts_with("```")) {
            in_block = line == "```console";
        } else if (in_block && line.starts_with("$ ")) {
            commands.push_back({line.substr(2), {}});
        } else if (in_block) {
            commands.back().output.push_back(line);
        }
    }
    return commands;
}

// "..." stands for any lines or, within a line, for any characters.
bool shows(const std::vector<std::string>& shown, const std::vector<std::string>& printed) {
    std::string pattern;
    for (const std::string& line : shown) {
        pattern +=
            line == "..." ? "*" : std::regex_replace(line, std::regex(R"(\.\.\.)"), "*") + '\n';
    }
    std::string text;
    for (const std::string& line : printed) text += line + '\n';
    return matches_wildcard(pattern, text);
}

// The README, and a page for every program that was built.
std::vector<std::string> pages() {
    std::vector<std::string> names = {"README"};
    for (const auto& program : fs::directory_iterator(program_folder())) {
        names.push_back(program.path().filename());
    }
    return names;
}

class Documents : public testing::TestWithParam<std::string> {};

TEST_P(Documents, ShowWhatTheirCommandsPrint) {
    const std::string& name = GetParam();
    const auto commands = commands_of((name == "README" ? "" : "docs/programs/") + name + ".md");
    ASSERT_THAT(commands, Not(IsEmpty()));

    const sandbox box;
    fs::copy(project_path("examples"), box.path());
    for (const auto& [command, output] : commands) {
        const run_result run =
            box.run({"/bin/sh", "-c", "exec 2>&1; " + command},
                    {.environment = {"PATH=" + program_folder().string() + ":/usr/bin:/bin"}});
        EXPECT_EQ(run.status, 0) << command << '\n' << run;
        EXPECT_TRUE(shows(output, lines_of(run.out))) << command << '\n' << run;
    }
}

INSTANTIATE_TEST_SUITE_P(All, Documents, testing::ValuesIn(pages()),
                         [](const auto& page) { return page.param; });

}  // namespace
}  // namespace quintor::test
