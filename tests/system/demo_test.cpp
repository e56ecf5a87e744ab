// scripts/demo, run twice into one work folder, as a user who works there in between.

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

namespace fs = std::filesystem;

run_result run_demo(const sandbox& box) {
    // The blank in the folder's name makes the script prove that it copes with such paths.
    return box.run({"/bin/sh", project_path("scripts/demo").string(), program_folder().string(),
                    "my work/demo"});
}

TEST(Demo, KeepsWhatTheUserChangedAndBringsBackWhatIsMissing) {
    const sandbox box;
    ASSERT_EQ(run_demo(box).status, 0);
    // The first run's design is the reference for the one that the second run has to make again;
    // plate.igs is compared with the project's example instead.
    const std::string design = box.read("my work/demo/plate.dsn");

    box.write("my work/demo/bracket.apt", "PARTNO MINE\nFINI\n");
    box.write("my work/demo/notes.txt", "mine\n");
    fs::remove(box.path() / "my work/demo/plate.igs");
    fs::remove(box.path() / "my work/demo/plate.dsn");
    box.write("my work/demo/bracket.NCC", "edited\n");

    const run_result second = run_demo(box);
    ASSERT_EQ(second.status, 0) << second;
    EXPECT_EQ(box.read("my work/demo/bracket.apt"), "PARTNO MINE\nFINI\n");
    EXPECT_EQ(box.read("my work/demo/notes.txt"), "mine\n");
    EXPECT_EQ(box.read("my work/demo/bracket.NCC"), "edited\n");
    EXPECT_EQ(box.read("my work/demo/plate.igs"), project_file("examples/plate.igs"));
    EXPECT_EQ(box.read("my work/demo/plate.dsn"), design);
    // The newline right after bracket.apt matters: a further name behind it, such as notes.txt or
    // bracket.NCC, would fail the match.
    EXPECT_THAT(second.out,
                HasSubstr("Your own versions of these examples stay as they were: bracket.apt\n"));
    // The private folder of each run is gone.
    std::vector<std::string> beside;
    // Looks one level above the demo folder, where anything left beside it would be a second
    // element.
    for (const auto& entry : fs::directory_iterator(box.path() / "my work")) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(beside, ElementsAre("demo"));
}

}  // namespace
}  // namespace quintor::test
