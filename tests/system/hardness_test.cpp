// What all programs have in common, tried on each row of the fuzzers' table of readers.

#include <signal.h>

#include <chrono>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "bench/inputs.h"
#include "fuzz/promises.h"
#include "support/files.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

// The row of each program's own input.
std::vector<std::string> programs() {
    std::vector<std::string> names;
    for (const fuzz::reader& row : fuzz::readers()) {
        // A program can have rows under other names as well. The row named like the program is
        // taken, because a test parameter carries only this name and the fixtures look the row up
        // again by it.
        if (row.name == row.program() && row.name != "dsnlinks") names.push_back(row.name);
    }
    return names;
}

std::vector<std::string> writing_programs() {
    std::vector<std::string> names = programs();
    // The names come from the table itself, so the result of find_reader can be used here without
    // a check for null.
    std::erase_if(names, [](const std::string& name) {
        return fuzz::find_reader(name)->output == fuzz::standard_stream;
    });
    return names;
}

// The sandbox base is built first and its folder is the current one, so the samples copied by the
// constructor and the input placed by start() land in it under relative names. The row is held by
// reference and must outlive the object.
class prepared_run : public sandbox {
public:
    prepared_run(const fuzz::reader& row, std::string input) : row_(row), input_(std::move(input)) {
        fuzz::copy_needed_samples(row);
    }

    // Each call places the input afresh, so a run does not depend on what an earlier one did to
    // it.
    run_result start(const fuzz::invocation& call, std::optional<std::uint64_t> limit = {}) const {
        return start_placed(call, fuzz::place_input(row_, call, input_), limit);
    }

    // With the input in place already: the answers are those that place_input returned.
    run_result start_placed(const fuzz::invocation& call, const std::string& answers,
                            std::optional<std::uint64_t> limit = {}) const {
        // A limit on the size of files does not act on a pipe. A program that lists to its
        // standard output therefore gets a file there, or the limit would never be met.
        return run(call.words(), {.input = answers,
                                  .file_size_limit = limit,
                                  .output_is_file = row_.output == fuzz::standard_stream});
    }

    // Returns an empty text when the run kept every promise of its row, which is why the tests
    // compare it with "".
    std::string broken_promise(const run_result& result) const {
        return fuzz::broken_promise(row_, {input_, result.status, result.out, result.err});
    }

private:
    const fuzz::reader& row_;
    std::string input_;
};

// The members are initialised in the order of their declaration: call, lists and input need row,
// and box needs row and input. A fixture is built for each test, so each one has its own sandbox.
class EveryProgram : public testing::TestWithParam<std::string> {
protected:
    const fuzz::reader& row = *fuzz::find_reader(GetParam());
    const fuzz::invocation& call = row.runs.front();
    const bool lists = row.output == fuzz::standard_stream;
    const std::string input = fuzz::file_bytes(fuzz::seed_files(row).front());
    const prepared_run box{row, input};
};

// One run without a limit gives the size of the whole output. Each further run gets less room than
// that, so it has to fail.
TEST_P(EveryProgram, SaysSoWhereverTheDiskFillsUp) {
    const run_result good = box.start(call);
    ASSERT_EQ(good.status, 0) << good;
    ASSERT_EQ(box.broken_promise(good), "");
    const std::size_t size = lists ? good.out.size() : box.read(row.output).size();

    constexpr std::size_t header = 94;
    constexpr std::size_t places = 24;
    // The fixed limits are the edges: one byte, 93 to 95, and one byte short of whole. The loop
    // adds 24 evenly spaced ones, so a size of 2400 gives 0, 100, 200 and so on up to 2300.
    std::set<std::size_t> limits = {1, header - 1, header, header + 1, size - 1};
    for (std::size_t i = 0; i < places; ++i) limits.insert(size * i / places);
    // With room for the whole output a run would succeed, so such limits are dropped. For an
    // output of 50 bytes, 93, 94 and 95 go.
    limits.erase(limits.lower_bound(size), limits.end());

    const std::string earlier = "an earlier result\n";
    for (const std::size_t limit : limits) {
        SCOPED_TRACE("room for " + std::to_string(limit) + " bytes");
        fuzz::remove_outputs(row);
        // Even limits start with an earlier file in place and odd ones without, so both cases are
        // met: 94 has one, 93 and 95 have none.
        const bool has_earlier = !lists && limit % 2 == 0;
        if (has_earlier) box.write(row.output, earlier);
        const run_result full = box.start(call, limit);
        ASSERT_EQ(full.status, 1) << full;
        ASSERT_THAT(full.out + full.err,
                    testing::ContainsRegex("Error writing |Disk Full|error # 101"));
        if (has_earlier) {
            ASSERT_EQ(box.read(row.output), earlier);
            // Once the earlier file has proved unchanged it is removed, so that the check below
            // holds for both cases.
            fuzz::remove_outputs(row);
        }
        ASSERT_FALSE(box.exists(row.output)) << "an output that stops short could pass for whole";
        ASSERT_EQ(box.broken_promise(full), "");
    }
}

TEST_P(EveryProgram, LeavesItsInputAloneUnderAnyName) {
    if (row.name == "pathjoin") return;  // replaces its output, even when that is among its inputs
    for (const bool symbolic : {false, true}) {
        // The input has to be in place before the link is made, since a hard link needs an
        // existing file. start() would place it again, hence start_placed() below.
        const std::string answers = fuzz::place_input(row, call, input);
        if (!lists) {
            symbolic ? fs::create_symlink(row.input, row.output)
                     : fs::create_hard_link(row.input, row.output);
        }
        const run_result result = box.start_placed(call, answers);
        // A program that writes a file must refuse an output that is its own input. One that lists
        // has no such name to clash, so it simply succeeds.
        EXPECT_EQ(result.status, lists ? 0 : 1) << result;
        EXPECT_TRUE(box.read(row.input) == input);
        // Frees the output's name for the second kind of link, whose creation would throw if the
        // name were still taken.
        fuzz::remove_outputs(row);
    }
}

// The program's name becomes part of the test's name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(, EveryProgram, testing::ValuesIn(programs()),
                         [](const auto& program) { return program.param; });

// An input of the program's kind from the benchmark's writers, of a size that keeps a run busy
// writing for a while.
struct large_input {
    void (*write)(output_file& out, int count);
    int count;
    bool toolpath = false;  // a toolpath that clload makes from the APT text
};

// A program without an entry makes at() throw, so a new writing program needs a line in the table.
// The table is static because the fixture keeps the returned reference.
const large_input& large_input_for(const std::string& program) {
    using namespace bench;
    constexpr large_input apt{write_finishing_apt, 100'000};
    constexpr large_input toolpath{write_finishing_apt, 100'000, true};
    constexpr large_input design{write_mixed_design, 5'000};
    static const std::map<std::string, large_input> table = {
        {"dbdump", design},
        {"dbrepair", design},
        {"downgrade", design},
        {"igeswrite", design},
        {"lineends", {write_finishing_nc, 100'000}},
        {"igesload", {write_analytic_faces, 108}},
        {"vdaload", {write_vda, 1'500}},
        {"spacload", {write_spac, 8'000}},
        {"fstload", {write_fst, 5'000}},
        {"desload", {write_des, 4'000}},
        {"csfload", {write_csf, 10'000}},
        {"ncalload", {write_ncal, 500}},
        {"cadlsurf", {write_cadl_patches, 1'000}},
        {"gridload", {write_cadl_mesh, 15'000}},
        {"clload", apt},
        {"ncload", {write_finishing_nc, 100'000}},
        {"clwrite", toolpath},
        {"pathjoin", toolpath},
        {"pathmove", toolpath},
        {"pathdraw", toolpath},
        {"cadlwrite", toolpath},
        {"postgen", toolpath},
    };
    return table.at(program);
}

// Runs of the program's first invocation in folders of one sandbox; the output's name is the
// same in all of them.
class WritingProgram : public testing::TestWithParam<std::string> {
protected:
    // Writes an input of `count` things in the folder, with what the program needs beside it.
    void make_input(const std::string& folder, int count) const {
        fs::create_directories(box.path() / folder);
        // For a toolpath, the text is written under a name of its own first, and clload then turns
        // it into the input that the program reads.
        const std::string name = kind.toolpath ? "large.apt" : row.input;
        {
            opened<output_file> out = output_file::create(folder + "/" + name, {});
            ASSERT_TRUE(out);
            kind.write(*out, count);
            // Closed before clload or the program opens the file, so that nothing is left in a
            // buffer.
            out->close();
        }
        if (kind.toolpath) {
            ASSERT_EQ(wait_for(box.start({"clload", "large", row.input}, {}, folder)), 0);
            fs::remove(box.path() / folder / name);
        }
        // The samples are copied into the current folder, so that is switched for the copy. It
        // must be switched back, as the other relative names here count from the sandbox's folder.
        const fs::path home = fs::current_path();
        fs::current_path(box.path() / folder);
        fuzz::copy_needed_samples(row);
        fs::current_path(home);
    }

    // The output, without the time at which igeswrite wrote it.
    std::string read_output() const {
        std::string bytes = box.read(row.output);
        if (row.name != "igeswrite") return bytes;
        // Matches six to eight digits, a point and six digits: 12345678.123456 becomes the fixed
        // text, so runs made at different times compare equal.
        static const std::regex time_stamp(R"(\d{6,8}\.\d{6})");
        return std::regex_replace(bytes, time_stamp, "YYMMDD.HHNNSS");
    }

    // Returns while the program is still running. The caller has to pass the process to wait_for.
    pid_t start(const std::string& folder = ".") const {
        return box.start(call.words(), {.input = call.answers}, folder);
    }

    const fuzz::reader& row = *fuzz::find_reader(GetParam());
    const fuzz::invocation& call = row.runs.front();
    const large_input& kind = large_input_for(row.name);
    const sandbox box;
};

TEST_P(WritingProgram, AKillDuringTheWriteLeavesTheEarlierFile) {
    make_input(".", kind.count);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(wait_for(start()), 0);
    const auto took = std::chrono::steady_clock::now() - began;
    const std::string whole = read_output();
    const std::string earlier = "an earlier result\n";
    box.write(row.output, earlier);
    // Listed with the earlier file in place, so a leftover of a killed run shows up as a
    // difference.
    const std::vector<std::string> files = box.files();

    // The moments are spread over the time that the whole run took.
    constexpr std::array signals = {SIGTERM, SIGINT, SIGHUP, SIGALRM};
    for (std::size_t moment = 0; moment < signals.size(); ++moment) {
        SCOPED_TRACE("signal " + std::to_string(signals[moment]) + " at moment " +
                     std::to_string(moment));
        const pid_t child = start();
        // With four signals the waits are 1/8, 3/8, 5/8 and 7/8 of the measured time. A run that
        // is already over is still unreaped until wait_for, so its process number cannot have
        // passed to another process.
        std::this_thread::sleep_for(took * (2 * moment + 1) / (2 * signals.size()));
        ::kill(child, signals[moment]);
        const int status = wait_for(child);

        EXPECT_EQ(box.files(), files);
        // wait_for reports a death by signal as 128 plus its number, so 143 for SIGTERM, which is
        // 15.
        if (status == 128 + signals[moment]) {
            const std::string bytes = read_output();
            EXPECT_TRUE(bytes == earlier || bytes == whole) << "neither the earlier file nor whole";
        } else {
            // Some programs take Ctrl-C for a key, or ignore it; the run then ends its own way.
            const std::string bytes = read_output();
            EXPECT_TRUE(bytes == earlier || bytes == whole ||
                        fuzz::broken_promise(row, {"", status, "", ""}).empty())
                << "status " << status;
        }
        box.write(row.output, earlier);
    }
}

// Three inputs in three folders, each with a link that names the one output beside them. The
// runs start one after another, the largest first, so that each later one begins while earlier
// ones are still writing.
TEST_P(WritingProgram, RunsAtOnceLeaveOneWholeResult) {
    const std::array<std::string, 3> folders = {"c", "b", "a"};
    std::set<std::string> results;
    std::chrono::steady_clock::duration longest{};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // The sizes are 3/4, 2/4 and 1/4 of the full count: 75,000, 50,000 and 25,000 for 100,000.
        // The product comes before the division, which would otherwise round to zero.
        make_input(folders[i], kind.count * static_cast<int>(folders.size() - i) / 4);
        // A relative link is resolved from the folder that holds it, so all three lead to the same
        // file in the sandbox's folder.
        fs::create_symlink("../" + row.output, box.path() / folders[i] / row.output);
        const auto began = std::chrono::steady_clock::now();
        ASSERT_EQ(wait_for(start(folders[i])), 0);
        longest = std::max(longest, std::chrono::steady_clock::now() - began);
        results.insert(read_output());
        fs::remove(box.path() / row.output);
    }
    // Were two results equal, the check for a blend below would have fewer whole results to tell
    // apart.
    ASSERT_EQ(results.size(), folders.size()) << "the inputs are to give different results";
    std::vector<std::string> files = box.files();
    // The last output was removed before the listing, so its name is added, and sorted in because
    // the lists are compared in order.
    files.push_back(row.output);
    std::ranges::sort(files);

    // The first round starts without an output, the second on the result that the first one left.
    for (int round = 0; round < 2; ++round) {
        std::vector<pid_t> children;
        for (std::size_t i = 0; i < 8; ++i) {
            // The eight runs take the folders in turn: c, b, a, c, b, a, c, b. Starts are an
            // eighth of the longest run apart, so the last begins at about 7/8 of it.
            children.push_back(start(folders[i % folders.size()]));
            std::this_thread::sleep_for(longest / 8);
        }
        for (const pid_t child : children) EXPECT_EQ(wait_for(child), 0);
        EXPECT_TRUE(results.contains(read_output())) << "a blend of the results";
        EXPECT_EQ(box.files(), files);
        for (const std::string& folder : folders) {
            // The output must be replaced where the link leads. A rename over the link itself
            // would leave a plain file in the folder.
            EXPECT_TRUE(fs::is_symlink(box.path() / folder / row.output));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, WritingProgram, testing::ValuesIn(writing_programs()),
                         [](const auto& program) { return program.param; });

const std::vector<inc_record> moves = {
    {INC_RAPID, vec3f{1, 2, 3}}, {INC_LINEAR, vec3f{4, 5, 6}}, {INC_LINEAR, vec3f{7, 8, 9}}};

// A run that fails part-way leaves the earlier file of its output's name, and nothing else.
TEST(FailedRuns, LeaveTheEarlierFile) {
    const std::string whole_toolpath = toolpath_file(moves);
    const std::string plate = project_file("examples/plate.igs");
    const std::string saddle = project_file("examples/saddle.vda");
    struct failure {
        arguments command;
        std::string input_name;
        std::string input;
        std::string output;
        std::string answers;
    };
    // The inputs of postgen, pathmove, igesload and vdaload are whole files cut short: three bytes
    // before the end, after 100 bytes, 200 bytes past the start of the first D0000001, and after
    // 30 bytes.
    const std::vector<failure> cases = {
        {{"clload", "part"},
         "part.apt",
         "GOTO/1,2,3\nSPINDL/40000\nGOTO/4,5,6\nFINI\n",
         "part.inc"},
        {{"ncload", "part"}, "part.nc", project_file("examples/slot.nc"), "part.inc"},
        {{"postgen", "part", "1"},
         "part.inc",
         whole_toolpath.substr(0, whole_toolpath.size() - 3),
         "part.NCC",
         std::string(30, '\n')},
        {{"pathmove", "part"},
         "part.inc",
         whole_toolpath.substr(0, 100),
         "out.inc",
         "out\n9\n0.1\n0\n"},
        {{"igesload", "part"},
         "part.igs",
         plate.substr(0, plate.find("D0000001") + 200),
         "part.dsn"},
        {{"vdaload", "part"}, "part.vda", saddle.substr(0, 30), "part.dsn"},
    };
    for (const failure& run : cases) {
        SCOPED_TRACE(run.command.front());
        const sandbox box;
        box.copy_example("postform.luc");
        box.write(run.input_name, run.input);
        box.write(run.output, "an earlier result\n");
        // Taken after the input, the sample and the earlier output are written, so any file that
        // the failed run adds or removes shows.
        const std::vector<std::string> files = box.files();
        const run_result result = box.run(run.command, {.input = run.answers});
        EXPECT_EQ(result.status, 1) << result;
        EXPECT_EQ(box.read(run.output), "an earlier result\n");
        EXPECT_EQ(box.files(), files);
    }
}

// Where the parts are whole in themselves, those made before the failure are put in place.
TEST(FailedRuns, KeepWholeParts) {
    const sandbox box;
    const std::string saddle = project_file("examples/saddle.vda");
    box.write("part.vda", saddle.substr(0, saddle.size() * 2 / 3));
    box.write("part.dsn", "an earlier result\n");
    EXPECT_EQ(box.run({"vdaload", "part"}).status, 1);
    // Despite status 1, the earlier text must have given way to a design that holds the items read
    // before the cut.
    EXPECT_FALSE(read_design(box.read("part.dsn")).items.empty());

    box.write("part.inc", toolpath_file(moves));
    box.write("out.inc", "an earlier result\n");
    // The missing "none" stands between two good inputs. The run reports failure, yet the join
    // must go on past it and hold the three moves twice, six records in all.
    EXPECT_EQ(box.run({"pathjoin", "out", "part", "none", "part"}).status, 1);
    std::vector<inc_record> twice = moves;
    twice.insert(twice.end(), moves.begin(), moves.end());
    EXPECT_EQ(read_toolpath(box.read("out.inc")), twice);
    EXPECT_EQ(box.files(),
              (std::vector<std::string>{"out.inc", "part.dsn", "part.inc", "part.vda"}));
}

// fuzz/findings/READER/ holds inputs that once broke that reader.
TEST(Findings, BreakNothing) {
    const fs::path findings = project_path("fuzz/findings");
    for (const fs::path& path : fs::recursive_directory_iterator(findings)) {
        if (fs::is_directory(path)) continue;
        SCOPED_TRACE(path);
        // The folder's name selects the row, so a finding filed under an unknown reader fails at
        // the check for null.
        const fuzz::reader* row = fuzz::find_reader(path.parent_path().filename().string());
        ASSERT_NE(row, nullptr);
        const prepared_run box(*row, fuzz::file_bytes(path));
        for (const fuzz::invocation& call : row->runs) {
            // The limit stops a run whose output grows without end. Reaching it is a failure in
            // itself, even if the run then ends properly, which is what the check for "File too
            // large" catches.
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
