// postgen as its user meets it: arguments, dialogues, files, keys and traces.
#include "post/harness.h"
#include "support/terminal_session.h"

namespace quintor::test {
namespace {

// Runs postgen in a sandbox directory as a user would: a test writes the format file and the
// toolpath, passes arguments and keyboard input, then checks the exit status, the screen text and
// the files left behind. The constructor lays down a plain machine and a three-record toolpath,
// and program holds what those two post to. GoogleTest makes a new fixture for each test, so a
// test may overwrite both files. The last tests go on to a real terminal session and the example
// format file.
class Postgen : public testing::Test {
protected:
    Postgen() {
        describe("");
        box.write("part.inc", toolpath_file({rapid(1, 2), tool(0), line(3, 4)}));
    }
    // Writes the whole file again from plain_machine, so lines given to an earlier call are gone.
    void describe(const std::string& more_lines) const {
        box.write("postform.luc", std::string(plain_machine) + more_lines);
    }
    // Takes args by value because the program name has to go in front as the first argument.
    run_result run(arguments args, const std::string& input = {}) const {
        args.insert(args.begin(), "postgen");
        return box.run(args, {.input = input});
    }

    const sandbox box;
    const std::string program = "G0 X1. Y2. \nG1 X3. Y4. \n";
};

TEST_F(Postgen, RunsUnattended) {
    const run_result result = run({"part", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Quintor Post-Processor (NC program generator) rev. 930708 .\n\n"
              "Processing: part.NCC .\n\r\nProcessing - please wait...\n\r\n");
    EXPECT_EQ(box.read("part.NCC"), program);
    // The match is exact, so a leftover work file would fail it. part.NCC comes first because N
    // sorts before i by byte value.
    EXPECT_THAT(box.files(), ElementsAre("part.NCC", "part.inc", "postform.luc"));
}

TEST_F(Postgen, ChoosesAMachine) {
    describe("name Second one\nA 1\nHCODE A\nVCODE A\nFEEDCODE A\nENDCODE\nA<5>\nEND\n");
    // 3 and x are refused and the question stays open until 2 is read. A5 comes from the ENDCODE
    // block that was added with the second machine.
    const run_result result = run({"part"}, "3\nx\n2\n");
    EXPECT_THAT(result.out, HasSubstr("1. Plain\n2. Second one\n\nPlease enter the number"));
    EXPECT_EQ(box.read("part.NCC"), "A5 \n");
    for (const char* answer : {"0\n", ""}) EXPECT_EQ(run({"part"}, answer).status, 1);
    // As an argument, a bad number ends the run instead of bringing up the question. 1x shows that
    // a leading digit is not enough.
    for (const char* number : {"0", "3", "-1", "1x", "99999999999999999999"}) {
        expect_failure(run({"part", number}), "\nIncorrect machine number\n");
    }
}

TEST_F(Postgen, FallsBackOnTheShortFormatName) {
    std::filesystem::rename("postform.luc", "POSTFORM.L");
    EXPECT_EQ(run({"part"}).status, 0);
    std::filesystem::remove("POSTFORM.L");
    expect_failure(run({"part"}, "a"),
                   "postform.l: File not found.\n\n Tap any key to continue... (A to abort)...\n");
}

TEST_F(Postgen, FileNames) {
    // The dot in the directory name must not be taken for the start of the extension:
    // jobs.v2/other has to give jobs.v2/other.NCC, not jobs.NCC.
    box.write("jobs.v2/other.inc", box.read("part.inc"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"./part", "part.NCC"},
        {"PART.inc", "PART.NCC"},
        {"jobs.v2/../jobs.v2/other.inc", "jobs.v2/other.NCC"},
        {"JOBS.V2\\other", "jobs.v2/other.NCC"}};
    for (const auto& [name, output] : cases) {
        EXPECT_EQ(run({name}).status, 0) << name;
        EXPECT_EQ(box.read(output), program);
        // The last two cases share an output name, so without this the fourth could pass on the
        // file the third had written.
        std::filesystem::remove(output);
    }
    // In turn: an extension of more than three letters, a drive of two letters, and an extension
    // with no name before it.
    for (const char* name : {"part.toolong", "AB:part", "C:.X"}) {
        expect_failure(run({name}), "Improper file name; try again.");
    }
    expect_failure(run({"C:PART"}), "C:\\work\\PART.INC: Path not found.");
    expect_failure(run({"missing"}, "rr"), "missing.INC: File not found.");
    expect_failure(run({}, " \n"),
                   "ENTER a single space to abort, or\n\renter name of .INC file:\n");
    EXPECT_EQ(run({}, "\npart\n").status, 0);
    describe("DRIVE A\n");
    // Nothing was written under elsewhere, so status 0 shows that with DRIVE set the typed
    // directory does not keep the toolpath from being found.
    EXPECT_EQ(run({"elsewhere\\part"}).status, 0);
}

TEST_F(Postgen, DestroysNoInputAndReportsAFullDisk) {
    const std::string toolpath = box.read("part.inc");
    // The output for self.NCC would be self.NCC again, so opening the output without a check would
    // wipe the toolpath.
    box.write("self.NCC", toolpath);
    expect_failure(run({"self.NCC"}), "It is the input file");
    EXPECT_EQ(box.read("self.NCC"), toolpath);

    records long_path;
    // A thousand blocks of more than two bytes each must pass the limit of 2000 bytes, so the
    // failure comes in the middle of the program.
    for (int i = 0; i < 1000; ++i) long_path.push_back(line(i, i));
    box.write("part.inc", toolpath_file(long_path));
    expect_failure(box.run({"postgen", "part"}, {.file_size_limit = 2000}),
                   "part.NCC: Input or output error # 101 .");
    EXPECT_FALSE(box.exists("part.NCC"));

    // The two names differ here, so the clash shows only when the files behind them are compared.
    // The link can be made because the failed run left no part.NCC.
    std::filesystem::create_symlink("postform.luc", "part.NCC");
    expect_failure(run({"part"}), "It is the input file");
    EXPECT_EQ(box.read("postform.luc"), plain_machine);
}

TEST(Questions, ComeInTheirOrderAndFillTheReferences) {
    const std::string format =
        "ASK <Val2> \"How Far?\" \"7\"\n"
        "ENDCODE\nN<PROGRAM#> G<WORK> X<TOOLH> Y<ENDV> Z<VAL2> S<MAXRPM>\nEND\n";
    // Empty answers keep the defaults: no input line holds 7 or 54, yet Z7. and G54 are posted.
    // far is not a number, so .5 answers the same question again.
    const posted run = post(format, {}, "\n\nfar\n.5\n\n-2\n12\n");
    EXPECT_EQ(run.blocks, "N12 G54 X0.5 Y-2. Z7. S3000|");
    EXPECT_THAT(run.out, HasSubstr("\nENTER a single SPACE to abort, or\nHow Far? (7) "));
    // Five lines are enough here, where the run above took six answers besides far: the program
    // number 33 comes from the tool record.
    EXPECT_THAT(run.out, HasSubstr("Now, enter the Y value for final position: (0) "));
    EXPECT_THAT(post(format, {tool(0, {.program_number = 33})}, "\n\n\n\n\n").blocks,
                StartsWith("N33 "));
    // A space aborts, and so does input that ends before the questions do.
    for (const char* input : {" \n", "\n"}) EXPECT_EQ(post(format, {}, input).status, 1);

    // On an incremental machine the tool starts out at its tool-change position.
    const std::string start = "ENDCODE\nR<TOOLH>\nR<LASTH>\nEND\n";
    EXPECT_EQ(post(start, {}, "2\n").blocks, "R2.|R0|");
    EXPECT_EQ(post("INCREMENTAL? Y\n" + start, {}, "2\n").blocks, "R2.|R2.|");

    const std::string fixtures = "SUBCALL\nM<98>\nEND\nENDCODE\nG<WORK>\nEND\n";
    EXPECT_EQ(post(fixtures, {}, "2\ny\n").blocks, "G1|");
    expect_failure(post(fixtures, {}, "2\n\n "), "for 2 different part orientations? (N) \n");
}

TEST_F(Postgen, TracesEchoTheProgramAndChangeNothingInIt) {
    box.write("debug.qr", "on\n");
    box.write("debug.cam", "\n");
    run_result result = run({"part"}, "y");
    // Size is in bytes here: three coordinates of four bytes make 12.
    EXPECT_THAT(result.out, HasSubstr("\n\rType: 0 (Size: 12 ) : 1. 2. 0. #0. G0 X1. Y2. \n"));
    EXPECT_THAT(result.out, Not(HasSubstr("please wait")));

    box.write("debug.cam", "on\n");
    result = run({"part"}, "ny");
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, HasSubstr("ccwCode: >G< ccwVal: >3<.\n"));
    EXPECT_THAT(result.out, HasSubstr("     INC Rec Type 201...\n"));
    EXPECT_EQ(box.read("part.NCC"), program);

    expect_failure(run({}, "ny  \n"), "\nAborted during assignfile4 READING. \n");

    describe("EACH N<5>\n");
    expect_failure(run({"part"}, "ny"), ">N< 5\n");

    // The right and off codes follow a left one, also behind an empty word.
    describe("DCOMP 41 NONE 40\n");
    EXPECT_THAT(run({"part"}, "ny").out, HasSubstr("Dcomp L, R, Off: 41 0 40 \n"));
}

// Under the trace, one key starts the run and one follows each record.
TEST_F(Postgen, KeysEndTheRunLeavingNoProgram) {
    box.write("debug.cam", "on\n");
    // y starts the run, the space passes the first record and q stops at the second, when output
    // has already begun.
    EXPECT_EQ(run({"part"}, "y q").status, 1);
    EXPECT_FALSE(box.exists("part.NCC")) << "a program cut short is never left";
    expect_failure(run({"part"}, "y a"), "Bad record; trying to read past end of INC file.");
    expect_failure(run({"part"}, "y ts"), "\ncontour       3.00000 4.00000 0.00000 0. \n");
    EXPECT_EQ(run({"part"}, "y tf").status, 1);
    EXPECT_THAT(box.read("tm.lst"),
                StartsWith("fluid         0.00000 0.00000 0.00000 0. \nstyle "));
}

TEST_F(Postgen, WatchesTheKeyboardOfATerminal) {
    describe("ASK <Val1> \"Ready?\" \"1\"\n");
    terminal_session session(arguments{"postgen", "part"});
    ASSERT_TRUE(session.wait_for_text("Ready?"));
    // The newline accepts the default answer. No debug.cam exists to make the run pause for keys,
    // so q has to be noticed while posting goes on.
    session.type("\nq\n");
    EXPECT_EQ(session.finish(), 1);
}

TEST(Example, BothMachinesPostUnattended) {
    const sandbox box;
    box.copy_example("postform.luc");
    const inc_drill_cycle drilling{.plunge_rate = 4, .bore_clearance = 0, .plunge_clearance = 0.25};
    box.write("part.inc", toolpath_file({tool(1),
                                         feed(9),
                                         rapid(1, 1, 5),
                                         arc(INC_ARC_CW, 2, 1, 2, 2),
                                         {INC_DRILL_CYCLE, drilling},
                                         hole(3, 0, 1, 0.5),
                                         cycle_off()}));
    // Both machines write the same part.NCC, so each program has to be read before the next run
    // replaces it.
    const auto blocks_for = [&box](const std::string& machine) {
        EXPECT_EQ(box.run({"postgen", "part", machine}).status, 0);
        return blocks_of(box.read("part.NCC"));
    };
    // The hole goes from 1 down to 0.5. The approach stops at 1 + 0.25 = 1.25, the incremental
    // depth is 0.5 - 1 = -0.5, and Z5. returns to the height of the first rapid.
    EXPECT_THAT(blocks_for("1"),
                HasSubstr("G2 X2. Y2. I1. J0 F9.|N70 G0 X3. Y0|N80 G0 Z1.25|"
                          "N90 G1 Z1. F4.|N100 G91 G81 Z-0.5 R0|N110 G90 G0 Z5.|"));
    // On this machine the toolpath's X is posted as Z and its Y as a doubled X, so the arc end 2,
    // 2 becomes X4. Z2. The hole at 3 is 0.5 deep and ends at Z2.5.
    EXPECT_THAT(blocks_for("2"), HasSubstr("G2 X4. Z2. I0 K1. F9.|N70 G0 X0 Z3.|"
                                           "N80 G17 G98 G81 Z2.5 R3. F4.|"));
}

}  // namespace
}  // namespace quintor::test
