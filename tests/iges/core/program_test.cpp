// igesload's command line, its summary, and the ways in which a run ends.

#include <chrono>
#include <csignal>
#include <thread>

#include "iges/support/iges_model.h"
#include "support/matchers.h"
#include "support/terminal_session.h"

namespace quintor::test {
namespace {

using testing::Pair;

iges_model many_points(int count) {
    iges_model model;
    for (int i = 0; i < count; ++i) model.add(116, params(i, 0, 0));
    return model;
}

TEST(Program, WrongCommandLinesGiveTheUsage) {
    const sandbox box;
    // In turn: no argument at all, an option without an input file, and two options that are
    // refused although a file name follows.
    for (const arguments& command : std::vector<arguments>{
             {"igesload"}, {"igesload", "-n"}, {"igesload", "-h", "a"}, {"igesload", "-x", "a"}}) {
        const run_result run = box.run(command);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, StartsWith("igesload [-s#] [-t#] [-u#] [-v#] infile[.igs]"));
    }
}

TEST(Program, NamesItsFilesAndNeverOverwritesItsInput) {
    const sandbox box;
    const std::string text = many_points(1).text();
    box.write("in/part.igs", text);
    box.write("out/keep", "");
    box.write("QUINTOR.CFG", "IGSPath in\nDSNPath out\n");
    // The debug file is set to the input itself. The run with -d1 must still succeed, and the
    // input is compared with its first text at the end.
    box.write("igesload.cfg", "Begin DEFAULT\nDebugOutput 2\nDebugFile in/part.igs\nEnd\n");
    EXPECT_EQ(box.run({"igesload", "-d1", "part"}).status, 0);
    // A bare name is found through IGSPath and its design goes to DSNPath; an output name with a
    // directory of its own, such as ./other, bypasses DSNPath and only gains the extension.
    EXPECT_EQ(box.run({"igesload", "part", "./other"}).status, 0);
    // This output is the input under another spelling, so comparing the two names as text would
    // not be enough to refuse it.
    EXPECT_EQ(box.run({"igesload", "part", "in/../in/part.igs"}).status, 1);
    EXPECT_EQ(box.run({"igesload", "missing"}).status, 1);
    EXPECT_EQ(box.read("in/part.igs"), text);
    // The full listing also shows that the two failed runs left no design file behind.
    EXPECT_THAT(box.files(), ElementsAre("QUINTOR.CFG", "igesload.cfg", "in/part.igs", "other.dsn",
                                         "out/keep", "out/part.dsn"));
}

TEST(Program, TypesAreSelectedAtTheTopLevelOnly) {
    iges_model model;
    model.add(116, "0,0,0");
    model.add(110, "0,0,0,1,0,0");
    // The arc hangs below the group. It is converted whenever the group is, even if type 100 was
    // not asked for, which is why it counts as (1, 0) below.
    model.add(102, params(1, model.add(100, "0,0,0,1,0,1,0", {.status = subordinate})));

    // The type may stand in the argument after -t, and its minus sign is dropped: -102 selects
    // 102. In each counted pair the first number is converted entities, the second those that were
    // not.
    const loaded only = load_iges(model, {"-t116", "-t", "-102"});
    EXPECT_THAT(only.out, StartsWith("translating type  = 116.\ntranslating type  = 102.\n"));
    EXPECT_THAT(only.counted(110), Pair(0, 1));
    EXPECT_THAT(only.counted(116), Pair(1, 0));
    EXPECT_THAT(only.counted(100), Pair(1, 0));

    // A type number that is too high is brought down to the limit, here from 999 to 450, and the
    // option after it still works.
    const loaded without = load_iges(model, {"-s999", "-s116"});
    EXPECT_THAT(without.out, StartsWith("Skipping type  = 450.\n"));
    EXPECT_THAT(without.counted(110), Pair(1, 0));
    EXPECT_THAT(without.counted(116), Pair(0, 1));
}

TEST(Program, TheSummaryIsSortedAndNamesEachKind) {
    iges_model model;
    // The higher type is added first, so the order of the table cannot come from the order of the
    // file.
    model.add(5001, "0", {.form = 7});
    model.add(100, "0,0,0,1,0,1,0");
    const std::string rule = std::string(64, '-') + "\n";
    EXPECT_THAT(load_iges(model).out,
                EndsWith(" type  form\n " + rule +
                         "    100      0       1       0  Circular Arc\n"
                         "   5001      7       0       1  Undefined Form and Type combination\n"
                         "\n Total number of entities in file :      2\n" +
                         rule));
    // Without entities there is no table, just the closing rule.
    EXPECT_THAT(load_iges(iges_model()).out, EndsWith("Pass 1 \n" + rule));
}

TEST(Program, ListsEntitiesByDepthOnRequest) {
    iges_model model;
    // An entity takes two directory records, so the first is DE 1 and the group DE 3. The leading
    // number is the depth, and the failure of the member does not make the group fail.
    model.add(102, params(1, model.add(212, "0", {.status = subordinate})));
    EXPECT_THAT(load_iges(model, {}, "PrintDENumbers 1").out,
                HasSubstr("0 Processing DE : 3\n1 Processing DE : 1\n1  Done with DE : 1  FAIL\n"
                          "0  Done with DE : 3  SUCCESS\n"));
}

TEST(Program, AFullDesignMemoryEndsTheRunWithWholeItems) {
    iges_model model;
    const int path =
        model.add(106, params(1, 30000, 0, std::vector(60000, 1)), {.status = subordinate});
    // The group names one polyline thirty times and each mention is stored as an item of its own,
    // which fills the memory from a small input.
    model.add(102, params(30, std::vector(30, path)));

    const loaded run = load_iges(model);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.out, EndsWith("No more free pages\n"));
    // An item takes 10 + 24 * 30000 = 720010 bytes, so 23 of the thirty fit into 16777216 bytes.
    // The one that does not fit must leave no part of itself in the file.
    EXPECT_EQ(run.dsn.all<db_pline>().size(), (16 << 20) / (10 + 24 * 30000));
}

TEST(Program, AFullDiskLeavesNoDesignFile) {
    const sandbox box;
    iges_model model;
    const int point = model.add(116, "0,0,0", {.status = subordinate});
    model.add(102, params(4000, std::vector(4000, point)));
    box.write("part.igs", model.text());

    // The first limit is met while pages are evicted, the second when the last are written.
    constexpr std::uint64_t size = 94 + 42 + 4000 * 32;
    for (const std::uint64_t limit : {std::uint64_t{10000}, size - 1}) {
        const run_result run = box.run({"igesload", "part"}, {{}, {}, limit});
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.out, HasSubstr("FATAL: Disk Full\n"));
        // Neither a partial design nor a paging file may remain, which also gives the second round
        // a clean directory.
        EXPECT_THAT(box.files(), ElementsAre("part.igs"));
    }
    EXPECT_EQ(box.run({"igesload", "part"}, {{}, {}, size}).status, 0);
}

// The progress lines of so many entities overfill the terminal, so the run waits for the test.
TEST(Program, EscCtrlCAndFaultsLeaveWholeItems) {
    constexpr int count = 30000;
    const sandbox box;
    box.write("part.igs", many_points(count).text());

    struct stop {
        int signal;  // 0 for Esc
        const char* message;
        int status;
    };
    for (const stop& s : {stop{0, "Esc was hit... I am saving the file, then aborting.", 0},
                          stop{SIGINT, "CTRL-C hit, exiting.", 1},
                          stop{SIGSEGV, "General Protection exception ", 1}}) {
        terminal_session session({"igesload", "part"});
        ASSERT_TRUE(session.wait_for_text(" 29990 "));
        if (s.signal == 0) {
            // Esc is an orderly end with status 0, unlike the two signals, which end the run with
            // status 1.
            session.type("\x1b");
            std::this_thread::sleep_for(
                std::chrono::milliseconds(50));  // keys are polled by the clock
        } else {
            session.send_signal(s.signal);
        }
        EXPECT_TRUE(session.wait_for_text(s.message));
        EXPECT_EQ(session.finish(), s.status);
        const std::size_t points = read_design(box.read("part.dsn")).all<db_point>().size();
        // Some points must have been saved, but fewer than all, or the run was not really
        // interrupted. That the design can be read at all shows that its items are whole.
        EXPECT_TRUE(points >= 9 && points < count) << points;
    }
}

}  // namespace
}  // namespace quintor::test
