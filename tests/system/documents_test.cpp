// Keeps the documents true: runs the commands of their console blocks in a copy of examples/.

#include <regex>
#include <set>

#include "platform/paths.h"
#include "platform/text.h"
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

// The commands of one console block, which a reader pastes into one shell.
using console_block = std::vector<shown_command>;

// As a terminal, a pager or an editor shows them all alike: a CR at either end of a line, as some
// line ends have one, shows nothing, and neither do blanks at its end. A CR within a line, which
// only a terminal would turn into an overprint, is kept, and so are empty lines.
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        while (line.starts_with('\r')) line.remove_prefix(1);
        lines.emplace_back(trim_right(line));
    }
    return lines;
}

// Without the empty lines at the end, which the page cannot show apart from the next command.
void drop_empty_end(std::vector<std::string>& lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
}

std::vector<console_block> blocks_of(const std::string& page) {
    std::vector<console_block> blocks;
    bool in_block = false;
    for (const std::string& line : lines_of(project_file(page))) {
        if (line.starts_with("```")) {
            in_block = line == "```console";
            if (in_block) blocks.emplace_back();
        } else if (in_block && line.starts_with("$ ")) {
            blocks.back().push_back({line.substr(2), {}});
        } else if (in_block && !blocks.back().empty()) {
            blocks.back().back().output.push_back(line);
        }
    }
    for (console_block& block : blocks) {
        for (shown_command& shown : block) drop_empty_end(shown.output);
    }
    return blocks;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// "..." stands for any lines or, within a line, for any characters.
bool shows(const std::vector<std::string>& shown, const std::vector<std::string>& printed) {
    std::string pattern;
    for (const std::string& line : shown) {
        pattern +=
            line == "..." ? "*" : std::regex_replace(line, std::regex(R"(\.\.\.)"), "*") + '\n';
    }
    return matches_wildcard(pattern, joined(printed));
}

// The README, and a page for every program that was built.
std::vector<std::string> pages() {
    std::vector<std::string> names = {"README"};
    for (const auto& program : fs::directory_iterator(program_folder())) {
        names.push_back(program.path().filename());
    }
    return names;
}

// What a command printed, and its status.
struct command_run {
    int status = -1;
    std::vector<std::string> printed;
};

// Runs the block's commands one after the other in one shell, so that what one sets holds for the
// next, and tells apart what each printed by a line that follows it.
std::vector<command_run> run_block(const sandbox& box, const console_block& block,
                                   const std::vector<std::string>& environment) {
    const std::string mark = "@@ status ";
    std::string script = "exec 2>&1\n";
    for (const shown_command& shown : block) {
        script += shown.command + "\nprintf '\\n" + mark + "%d\\n' $?\n";
    }
    const run_result run = box.run({"/bin/sh", "-c", script}, {.environment = environment});
    EXPECT_EQ(run.status, 0) << run;

    std::vector<command_run> runs(1);
    for (const std::string& line : lines_of(run.out)) {
        if (line.starts_with(mark)) {
            runs.back().status = std::stoi(line.substr(mark.size()));
            runs.emplace_back();
        } else {
            runs.back().printed.push_back(line);
        }
    }
    runs.pop_back();
    for (command_run& each : runs) drop_empty_end(each.printed);
    return runs;
}

class Documents : public testing::TestWithParam<std::string> {};

// The README's blocks run in the project's folder after "make demo", each in a new shell that has
// not yet found the programs. The pages' blocks run in a copy of examples/.
TEST_P(Documents, ShowWhatTheirCommandsPrint) {
    const std::string& name = GetParam();
    const bool readme = name == "README";
    const auto blocks = blocks_of((readme ? "" : "docs/programs/") + name + ".md");
    ASSERT_THAT(blocks, Not(IsEmpty()));

    const sandbox box;
    std::vector<std::string> environment = {"PATH=" + program_folder().string() + ":/usr/bin:/bin"};
    if (readme) {
        fs::create_directory(box.path() / "build");
        fs::create_directory_symlink(program_folder().parent_path(), box.path() / "build/release");
        const run_result demo = box.run({"/bin/sh", project_path("scripts/demo").string(),
                                         program_folder().string(), "build/demo"});
        ASSERT_EQ(demo.status, 0) << demo;
        environment = {"PATH=/usr/bin:/bin", "HOME=" + box.path().string()};
    } else {
        fs::copy(project_path("examples"), box.path());
    }
    for (const console_block& block : blocks) {
        const std::vector<command_run> runs = run_block(box, block, environment);
        ASSERT_EQ(runs.size(), block.size());
        for (std::size_t i = 0; i < block.size(); ++i) {
            const auto& [command, output] = block[i];
            EXPECT_EQ(runs[i].status, 0) << command << '\n' << joined(runs[i].printed);
            EXPECT_TRUE(shows(output, runs[i].printed)) << command << "\nprinted:\n"
                                                        << joined(runs[i].printed) << "page:\n"
                                                        << joined(output);
        }
    }
}

// The letters of the options that a row of the tables under "## Usage" begins with.
std::set<char> listed_options(const std::string& page) {
    std::set<char> letters;
    bool in_usage = false;
    for (const std::string& line : lines_of(project_file(page))) {
        if (line.starts_with("## ")) {
            in_usage = line == "## Usage";
        } else if (in_usage && line.starts_with("| `-")) {
            const std::string cell = line.substr(0, line.find('|', 1));
            for (std::size_t at = cell.find("`-"); at != std::string::npos;
                 at = cell.find("`-", at + 1)) {
                letters.insert(cell[at + 2]);
            }
        }
    }
    return letters;
}

// A program that refuses an unknown option takes those that its page lists, and only those.
TEST_P(Documents, ListTheOptionsThatTheirProgramTakes) {
    const std::string& name = GetParam();
    if (name == "README") GTEST_SKIP();
    const sandbox box;
    const auto refuses = [&](char letter) {
        const run_result run = box.run({name, std::string("-") + letter});
        return (run.out + run.err).find("Illegal option") != std::string::npos;
    };
    if (!refuses('%')) GTEST_SKIP() << name << " reads no options";

    std::set<char> taken;
    for (const char letter :
         std::string_view("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?")) {
        if (!refuses(letter)) taken.insert(letter);
    }
    EXPECT_EQ(listed_options("docs/programs/" + name + ".md"), taken);
}

INSTANTIATE_TEST_SUITE_P(All, Documents, testing::ValuesIn(pages()),
                         [](const auto& page) { return page.param; });

}  // namespace
}  // namespace quintor::test
