#include <gtest/gtest.h>

#include "support/matchers.h"
#include "support/sandbox.h"
#include "toolpath/pathjoin/inputs.h"

namespace quintor::test {
namespace {

TEST(natural_order, numbers_of_any_length_compare_by_value) {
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
        box.write("ops/p3.apt", "");
    }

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
    const std::string odd("\xff\0\1\1ab\x63\0", 8);  // an end, a short line and an unknown code
    box.write("odd.inc", toolpath_file({}, {.author = "someone"}) + odd);
    result = box.run({"pathjoin", "out", "odd", "odd.inc"});
    EXPECT_EQ(box.read("out.inc"), toolpath_file({}) + odd + odd);
    EXPECT_EQ(result.out, "Merged file odd.inc\nMerged file odd.inc\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(pathjoin, inputs_come_from_names_directories_patterns_and_lists) {
    box.write("one.txt", "b.inc, a\nops/p2;ops\\p1?.inc\n");
    box.write("two.txt", "ops/");
    const std::vector<std::pair<arguments, std::vector<float>>> cases = {
        {{"b", "ops", "a"}, {6, 1, 2, 10, 5}},
        {{"ops\\"}, {1, 2, 10}},
        {{"./ops/p*"}, {1, 2, 10}},
        {{"-f", "one.txt", "-i", "a"}, {6, 5, 2, 10, 5}},
        {{"-f", "*.txt"}, {6, 5, 2, 10, 1, 2, 10}},
        {{".", "OUT"}, {5, 6}},
    };
    for (const auto& [words, rates] : cases) {
        EXPECT_EQ(join(words), rates) << words.back();
        EXPECT_EQ(result.status, 0) << result;
    }
    EXPECT_THAT(join({"p?.inc"}, "ops/all"), ElementsAre(1, 2));
}

TEST_F(pathjoin, an_input_that_is_left_out_fails_the_run_but_not_the_others) {
    box.write("old.inc", toolpath_file({{INC_FEED_RATE, 9.0F}}, {.version = 300}));
    box.write("cut.inc", toolpath_file({}) + "\xcc\2a");
    const std::vector<std::pair<arguments, std::string>> cases = {
        {{"a", "none"}, "Can't open none.inc\n"},
        {{"a", "-f", "none"}, "Can't open none"},
        {{"old", "a"}, "ERROR in file old.inc\n"},
        {{"cut", "a"}, "Incomplete record in cut.inc\n"},
        {{"z*", "a"}, "Warning: dir z*.inc is empty or nonexistent\n"},
    };
    for (const auto& [words, message] : cases) {
        EXPECT_THAT(join(words), ElementsAre(5));
        EXPECT_THAT(result.out + result.err, HasSubstr(message));
        EXPECT_EQ(result.status, 1) << message;
    }
}

TEST_F(pathjoin, usage_and_unwritable_output) {
    for (const arguments& command : std::vector<arguments>{
             {"pathjoin", "a"}, {"pathjoin", "-f", "a"}, {"pathjoin", "no/out", "a"}}) {
        EXPECT_EQ(box.run(command).status, 1) << command[1];
    }
    EXPECT_EQ(read_toolpath(box.read("a.inc")).size(), 1U);
    EXPECT_EQ(box.run({"pathjoin", "out", "a"}, {.file_size_limit = 96}).status, 1);
}

}  // namespace
}  // namespace quintor::test
