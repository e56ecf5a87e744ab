// What all programs have in common, tried on each row of the fuzzers' table of readers.

#include <set>

#include "fuzz/promises.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

// The row of each program's own input.
std::vector<std::string> programs() {
    std::vector<std::string> names;
    for (const fuzz::reader& row : fuzz::readers()) {
        if (row.name == row.program() && row.name != "dsnlinks") names.push_back(row.name);
    }
    return names;
}

class prepared_run : public sandbox {
public:
    prepared_run(const fuzz::reader& row, std::string input) : row_(row), input_(std::move(input)) {
        fuzz::copy_needed_samples(row);
    }

    run_result start(const fuzz::invocation& call, std::optional<std::uint64_t> limit = {}) const {
        return run(call.words(), {.input = fuzz::place_input(row_, call, input_),
                                  .file_size_limit = limit,
                                  .output_is_file = row_.output == fuzz::standard_stream});
    }

    std::string broken_promise(const run_result& result) const {
        return fuzz::broken_promise(row_, {input_, result.status, result.out, result.err});
    }

private:
    const fuzz::reader& row_;
    std::string input_;
};

class EveryProgram : public testing::TestWithParam<std::string> {
protected:
    const fuzz::reader& row = *fuzz::find_reader(GetParam());
    const fuzz::invocation& call = row.runs.front();
    const bool lists = row.output == fuzz::standard_stream;
    const std::string input = fuzz::file_bytes(fuzz::seed_files(row).front());
    const prepared_run box{row, input};
};

TEST_P(EveryProgram, SaysSoWhereverTheDiskFillsUp) {
    const run_result good = box.start(call);
    ASSERT_EQ(good.status, 0) << good;
    ASSERT_EQ(box.broken_promise(good), "");
    const std::size_t size = lists ? good.out.size() : box.read(row.output).size();

    constexpr std::size_t header = 94;
    constexpr std::size_t places = 24;
    std::set<std::size_t> limits = {1, header - 1, header, header + 1, size - 1};
    for (std::size_t i = 0; i < places; ++i) limits.insert(size * i / places);
    limits.erase(limits.lower_bound(size), limits.end());

    for (const std::size_t limit : limits) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes");
        fuzz::remove_outputs(row);
        const run_result full = box.start(call, limit);
        ASSERT_EQ(full.status, 1) << full;
        ASSERT_THAT(full.out + full.err,
                    testing::ContainsRegex("Error writing |Disk Full|error # 101"));
        ASSERT_FALSE(box.exists(row.output)) << "an output that stops short could pass for whole";
        ASSERT_EQ(box.broken_promise(full), "");
    }
}

TEST_P(EveryProgram, LeavesItsInputAloneUnderAnyName) {
    if (row.name == "pathjoin") return;  // replaces its output, even when that is among its inputs
    for (const bool symbolic : {false, true}) {
        box.write(row.input, input);
        if (!lists) {
            symbolic ? fs::create_symlink(row.input, row.output)
                     : fs::create_hard_link(row.input, row.output);
        }
        const run_result result = box.start(call);
        EXPECT_EQ(result.status, lists ? 0 : 1) << result;
        EXPECT_TRUE(box.read(row.input) == input);
        fuzz::remove_outputs(row);
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::ValuesIn(programs()),
                         [](const auto& program) { return program.param; });

// fuzz/findings/READER/ holds inputs that once broke that reader.
TEST(Findings, BreakNothing) {
    const fs::path findings = project_path("fuzz/findings");
    for (const fs::path& path : fs::recursive_directory_iterator(findings)) {
        if (fs::is_directory(path)) continue;
        SCOPED_TRACE(path);
        const fuzz::reader* row = fuzz::find_reader(path.parent_path().filename().string());
        ASSERT_NE(row, nullptr);
        const prepared_run box(*row, fuzz::file_bytes(path));
        for (const fuzz::invocation& call : row->runs) {
            const run_result result = box.start(call, fuzz::largest_output);
            EXPECT_EQ(box.broken_promise(result), "") << call.command;
            EXPECT_THAT(result.out + result.err, Not(HasSubstr("File too large")));
            EXPECT_THAT(result.out + result.err, Not(HasSubstr("Insufficient memory")));
            fuzz::remove_outputs(*row);
        }
    }
}

}  // namespace
}  // namespace quintor::test
