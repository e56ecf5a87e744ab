/*
 * Checks the ordering function that pathjoin uses for names, then the program itself: which files
 * its arguments stand for, what it copies, and when it refuses. The fixture gives each input a
 * single feed rate of its own, so the list of rates in the output tells which files were merged
 * and in what order. `join` leaves the run in `result`, where a test can look at the status and
 * messages afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/matchers.h"
#include "support/sandbox.h"
#include "toolpath/pathjoin/inputs.h"

namespace quintor::test {
namespace {

TEST(natural_order, numbers_of_any_length_compare_by_value) {
    // The names stand in their expected order, and comparing each pair with the order of the
    // indices also covers equality and both directions. A leading zero goes first among equal
    // values (p01, p1). 65537 would pass for 1 if cut to 16 bits, and the longest numbers do not
    // fit in 64 bits.
    const std::vector<std::string> names = {"",
                                            "P9",
                                            "p",
                                            "p.1",
                                            "p01",
                                            "p1",
                                            "p1a2",
                                            "p1a10",
                                            "p2",
                                            "p10",
                                            "p65537",
                                            "p99999999999999999999998",
                                            "p99999999999999999999999",
                                            "p100000000000000000000000",
                                            "pa"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < names.size(); ++j) {
            EXPECT_TRUE(natural_compare(names[i], names[j]) == (i <=> j)) << i << " " << j;
        }
    }
}

class pathjoin : public testing::Test {
protected:
    // Each file is one rate that tells it from the others.
    void SetUp() override {
        for (const auto& [name, rate] : std::map<std::string, float>{
                 {"a", 5}, {"b", 6}, {"ops/p1", 1}, {"ops/p2", 2}, {"ops/p10", 10}}) {
            box.write(name + ".inc", toolpath_file({{INC_FEED_RATE, rate}}));
        }
        // A file of another kind between the toolpaths, which neither a directory nor the pattern
        // p* may pick up.
        box.write("ops/p3.apt", "");
    }

    // Works only for outputs made up of feed rates, as each record is read as one float. The
    // output is parsed whatever the status was, which lets a test check what a failing run still
    // merged.
    std::vector<float> join(arguments words, const std::string& output = "out") {
        words.insert(words.begin(), {"pathjoin", output});
        result = box.run(words);
        std::vector<float> rates;
        for (const inc_record& record : read_toolpath(box.read(output + ".inc"))) {
            rates.push_back(record.as<float>());
        }
        return rates;
    }

    sandbox box;
    run_result result;
};

TEST_F(pathjoin, records_are_copied_as_they_are_behind_a_new_header) {
    // The length is passed because the bytes contain zeros, at which a plain literal would end.
    const std::string odd("\xff\0\x63\1ab\xd2\0", 8);  // an end, an unknown code, no text
    box.write("odd.inc", toolpath_file({}, {.author = "someone"}) + odd);
    result = box.run({"pathjoin", "out", "odd", "odd.inc"});
    // The author is dropped with the old header, while the records are the same byte for byte.
    // Naming a file twice merges it twice.
    EXPECT_EQ(box.read("out.inc"), toolpath_file({}) + odd + odd);
    EXPECT_EQ(result.out, "Merged file odd.inc\nMerged file odd.inc\n");
    EXPECT_EQ(result.status, 0);
}

// A known code has the length of its payload, whatever its `nwords` says, in every program.
TEST_F(pathjoin, a_record_ends_where_its_code_says) {
    const std::vector<inc_record> records = {{INC_RAPID, vec3f{1, 2, 3}}, {INC_FEED_RATE, 4.0F}};
    std::string bytes = toolpath_file(records);
    // The second byte of a record is its word count; here the rapid claims to be empty. The output
    // has the right count again, and the feed rate behind the rapid is still found.
    bytes[packed_size<inc_header> + 1] = '\0';
    box.write("bad.inc", bytes);
    result = box.run({"pathjoin", "out", "bad"});
    EXPECT_EQ(result.status, 0) << result;
    EXPECT_EQ(box.read("out.inc"), toolpath_file(records));
    const run_result listed = box.run({"pathdump", "bad"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_THAT(listed.out, HasSubstr("4.000000"));
}

TEST_F(pathjoin, inputs_come_from_names_directories_patterns_and_lists) {
    // Commas, semicolons, blanks and line ends separate names, and a backslash works as a slash.
    // The ? stands for exactly one character, so p1?.inc finds p10 but not p1.
    box.write("one.txt", "b.inc, a\nops/p2;ops\\p1?.inc\n");
    box.write("two.txt", "ops/");
    // Directories and patterns yield natural order, p2 before p10, while arguments keep the order
    // given. -f makes the following words list files, and may take a pattern; -i goes back to
    // inputs, so the first list gives 6, 5, 2, 10 and the last word adds 5.
    const std::vector<std::pair<arguments, std::vector<float>>> cases = {
        {{"b", "ops", "a"}, {6, 1, 2, 10, 5}},
        {{"ops\\"}, {1, 2, 10}},
        {{"./ops/p*"}, {1, 2, 10}},
        {{"-f", "one.txt", "-i", "a"}, {6, 5, 2, 10, 5}},
        {{"-f", "*.txt"}, {6, 5, 2, 10, 1, 2, 10}},
        {{"."}, {5, 6}},  // out.inc, found in the directory, is not merged into itself
    };
    for (const auto& [words, rates] : cases) {
        EXPECT_EQ(join(words), rates) << words.back();
        EXPECT_EQ(result.status, 0) << result;
    }
    // A pattern without a directory is looked up beside the output: p1 and p2 exist only in ops.
    EXPECT_THAT(join({"p?.inc"}, "ops/all"), ElementsAre(1, 2));
}

TEST_F(pathjoin, a_named_input_is_never_the_output) {
    std::filesystem::create_symlink("a.inc", "soft.inc");
    std::filesystem::create_hard_link("a.inc", "hard.inc");
    box.write("list.txt", "b A\n");
    const std::string a = box.read("a.inc");
    // The output is recognised by the file it leads to, not by its spelling: through other case, a
    // detour by "..", a symbolic link, a hard link or a name inside a list. A list file is an
    // input too, so it may not be overwritten either.
    const std::pair<std::string, arguments> cases[] = {
        {"a", {"a", "b"}},
        {"a", {"b", "A.INC"}},
        {"a", {"b", "./ops/../a"}},
        {"soft", {"b", "a"}},
        {"a", {"soft"}},
        {"hard", {"b", "a"}},
        {"a", {"-f", "list.txt"}},
        {"list.txt", {"b", "-f", "list.txt"}},
    };
    for (const auto& [output, words] : cases) {
        arguments command = {"pathjoin", output};
        command.insert(command.end(), words.begin(), words.end());
        result = box.run(command);
        EXPECT_EQ(result.status, 1) << output << " " << words.back();
        EXPECT_THAT(result.err, HasSubstr("It is the input file\n"));
        EXPECT_THAT(result.out, Not(HasSubstr("Merged")));
        // The refusal has to come before the output is opened for writing, or the input would
        // already be lost.
        EXPECT_EQ(box.read("a.inc"), a);
        EXPECT_EQ(box.read("list.txt"), "b A\n");
    }
    // Where a directory or pattern finds the output, it is replaced and not merged.
    EXPECT_EQ(join({"b", "*"}, "a"), (std::vector<float>{6, 6}));
    EXPECT_EQ(result.status, 0) << result;
}

TEST_F(pathjoin, an_input_that_is_left_out_fails_the_run_but_not_the_others) {
    box.write("old.inc", toolpath_file({{INC_FEED_RATE, 9.0F}}, {.version = 300}));
    // The last record promises 2 words, which is 4 bytes, and has one.
    box.write("cut.inc", toolpath_file({}) + "\xcc\2a");
    const std::vector<std::pair<arguments, std::string>> cases = {
        {{"a", "none"}, "Can't open none.inc: No such file or directory\n"},
        {{"a", "-f", "none"}, "Can't open none: No such file or directory"},
        {{"old", "a"}, "ERROR in file old.inc\n"},
        {{"cut", "a"}, "Incomplete record in cut.inc\n"},
        {{"z*", "a"}, "Warning: dir z*.inc is empty or nonexistent\n"},
    };
    for (const auto& [words, message] : cases) {
        // The rate 5 of a.inc is all that is merged, whether the bad input stands before or after
        // it.
        EXPECT_THAT(join(words), ElementsAre(5));
        EXPECT_THAT(result.out + result.err, HasSubstr(message));
        EXPECT_EQ(result.status, 1) << message;
    }
}

// A toolpath is in the units of its first tool change.
TEST_F(pathjoin, toolpaths_of_other_units_are_not_joined) {
    const auto change = [](std::uint16_t units) {
        return inc_record{INC_TOOL_CHANGE, inc_tool_change{.tool_number = 1, .units_flags = units}};
    };
    const inc_record inch = change(0);
    const inc_record metric = change(inc_tool_change::metric_flag);
    const inc_record metric_with_material = change(inc_tool_change::metric_flag | 3 << 6);
    // The feed rate in front shows that units are looked up in the first tool change, not the
    // first record.
    box.write("in.inc", toolpath_file({{INC_FEED_RATE, 7.0F}, inch}));
    box.write("mm.inc", toolpath_file({metric_with_material}));
    box.write("mixed.inc", toolpath_file({metric, inch}));
    box.write("old.inc", toolpath_file({metric}, {.version = 300}));
    // An input without a tool change, like a.inc, goes with either unit, and mixed.inc counts as
    // metric because its first change is. The flag is tested apart from the other bits, so the
    // material makes no difference. old.inc is left out of the join, so its units do not clash
    // with those of in.inc.
    const std::pair<arguments, std::string> cases[] = {
        {{"a", "in", "mm"}, "Can't join in.inc, in inches, and mm.inc, in millimetres\n"},
        {{"mm", "a", "in"}, "Can't join mm.inc, in millimetres, and in.inc, in inches\n"},
        {{"in", "mixed"}, "Can't join in.inc, in inches, and mixed.inc, in millimetres\n"},
        {{"mixed", "mm", "a"}, ""},
        {{"old", "in"}, ""},
    };
    for (const auto& [words, refusal] : cases) {
        // Without this, an output from an earlier case would pass for one of this case.
        std::filesystem::remove("out.inc");
        arguments command = {"pathjoin", "out"};
        command.insert(command.end(), words.begin(), words.end());
        result = box.run(command);
        if (refusal.empty()) {
            // The status is not checked here, because leaving out old.inc fails the run although
            // the output is written.
            EXPECT_TRUE(box.exists("out.inc")) << result;
            continue;
        }
        EXPECT_EQ(result.status, 1) << refusal;
        EXPECT_THAT(result.err, EndsWith(refusal));
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(box.exists("out.inc")) << refusal;
    }
}

TEST_F(pathjoin, usage_and_unwritable_output) {
    // An output without an input, a list option in the wrong place, and an output in a directory
    // that does not exist.
    for (const arguments& command : std::vector<arguments>{
             {"pathjoin", "a"}, {"pathjoin", "-f", "a"}, {"pathjoin", "no/out", "a"}}) {
        EXPECT_EQ(box.run(command).status, 1) << command[1];
    }
    EXPECT_EQ(read_toolpath(box.read("a.inc")).size(), 1U);
    EXPECT_EQ(box.run({"pathjoin", "out", "a"}, {.file_size_limit = 96}).status, 1);
}

}  // namespace
}  // namespace quintor::test
