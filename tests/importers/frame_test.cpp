// What the importers have in common: options, files, and good output from any input.

#include <random>

#include "dsn/format/checks.h"
#include "importers/import_support.h"

namespace quintor {

int vdaload_main(const arguments& args, console& con);
int spacload_main(const arguments& args, console& con);
int fstload_main(const arguments& args, console& con);
int desload_main(const arguments& args, console& con);
int csfload_main(const arguments& args, console& con);
int ncalload_main(const arguments& args, console& con);
int cadlsurf_main(const arguments& args, console& con);
int gridload_main(const arguments& args, console& con);

namespace test {
namespace {

// One row of the table below. The last two fields are what a run on the unchanged example has to
// give: the version in the design's header and the number of items.
struct sample {
    std::string program;
    program_main main;
    std::string stem;
    std::string extension;
    int version;
    std::size_t items;

    std::string input() const { return stem + extension; }
    std::string output() const { return stem + ".dsn"; }
};

// GoogleTest prints a parameter with this operator, so a failing case is named by its program
// instead of a dump of the struct's bytes.
std::ostream& operator<<(std::ostream& stream, const sample& s) { return stream << s.program; }

class EveryImporter : public testing::TestWithParam<sample> {
protected:
    // The body runs once the members exist, and s is declared before box, so the sample's name is
    // known and the sandbox is ready when the example is copied into it.
    EveryImporter() { box.copy_example(s.input()); }

    const sample s = GetParam();
    const sandbox box;
};

INSTANTIATE_TEST_SUITE_P(Samples, EveryImporter,
                         testing::Values(sample{"vdaload", vdaload_main, "saddle", ".vda", 208, 8},
                                         sample{"spacload", spacload_main, "lever", ".spa", 208, 7},
                                         sample{"fstload", fstload_main, "rib", ".fst", 300, 4},
                                         sample{"desload", desload_main, "section", ".des", 300, 5},
                                         sample{"csfload", csfload_main, "gasket", ".csf", 301, 5},
                                         sample{"ncalload", ncalload_main, "hood", ".out", 208, 2},
                                         sample{"cadlsurf", cadlsurf_main, "patch", ".cdl", 208, 1},
                                         sample{"gridload", gridload_main, "mesh", ".cdl", 300,
                                                1}));

// LF, CR LF as on a PC, or CR alone as on an old Macintosh.
TEST_P(EveryImporter, ConvertsItsSampleWithEveryLineEnd) {
    ASSERT_EQ(box.run({s.program, "./" + s.input()}).status, 0);
    // Read before dbrepair is run on the file, so that the comparisons further down are with what
    // the importer itself wrote.
    const std::string bytes = box.read(s.output());
    EXPECT_EQ(read_design(bytes).header.version, s.version);
    EXPECT_EQ(read_design(bytes).items.size(), s.items);
    EXPECT_THAT(box.run({"dbrepair", "-w", s.output()}).out, HasSubstr("File is good."));

    for (const std::string line_end : {"\r\n", "\r"}) {
        std::string other;
        // Relies on the examples being stored with LF: with CR LF, "a\nb" becomes "a\r\nb", and
        // characters other than LF stay as they are.
        for (const char c : box.read(s.input())) other += c == '\n' ? line_end : std::string(1, c);
        // The final byte is Ctrl-Z, the end mark of old text files. It must change nothing in the
        // output, and neither may the new file name, since the designs are compared byte for byte.
        box.write("other" + s.extension, other + "\x1a");
        EXPECT_EQ(box.run({s.program, "other" + s.extension}).status, 0);
        EXPECT_EQ(box.read("other.dsn"), bytes) << testing::PrintToString(line_end);
    }
}

TEST_P(EveryImporter, WritesOnlyGoodItemsFromDamagedInput) {
    const std::string text = box.read(s.input());
    const std::vector<std::string> damage = {"",      "\n",  "0",         "-", " ", "9E30",
                                             "1D999", "nan", "999999999", "*", "=", "D"};
    // The seed is fixed and the standard defines the generator's sequence. With plain remainders
    // instead of a library distribution, a failing round comes back on the next run.
    std::mt19937 random(1);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = text;
        const std::size_t at = random() % text.size();
        const std::string& patch = damage[random() % damage.size()];
        // Rounds 0, 4, 8 and so on cut the text off at the chosen place and end it with the patch.
        // The others overwrite as many characters as the patch has, or one more: "9E30" replaces
        // four or five. With the empty patch that deletes one character or none.
        damaged.replace(at, round % 4 == 0 ? std::string::npos : patch.size() + random() % 2,
                        patch);
        box.write(s.input(), damaged);
        const run_result result = run_in_process(s.main, {s.program, s.input()});
        ASSERT_THAT(result.err, Not(HasSubstr("Assertion"))) << damaged;
        // A failed run may leave no design, and then there is nothing to check. If it did leave
        // one, its items have to be as sound as those of a successful run.
        if (result.status != 0 && !box.exists(s.output())) continue;
        for (const db_item& item : read_design(box.read(s.output())).items) {
            ASSERT_TRUE(is_sound(item)) << damaged;
        }
    }
}

TEST_P(EveryImporter, FailsWithoutHarm) {
    EXPECT_EQ(box.run({s.program}).status, 1);
    EXPECT_EQ(box.run({s.program, "-x", s.input()}).status, 1);
    EXPECT_EQ(box.run({s.program, "absent"}).status, 1);
    // The input is good here, and it is the output that fails: a limit of 200 bytes stops the
    // design while it is being written. The listing below shows that no partial file stays behind.
    EXPECT_EQ(box.run({s.program, s.input()}, {.file_size_limit = 200}).status, 1);
    EXPECT_THAT(box.files(), ElementsAre(s.input()));

    // With this extension the output's name is the input's own, so the importer has to refuse
    // before it replaces the text it was asked to read.
    box.write("own.dsn", box.read(s.input()));
    EXPECT_EQ(box.run({s.program, "own.dsn"}).status, 1);
    EXPECT_EQ(box.read("own.dsn"), box.read(s.input()));
}

TEST(ImportFrame, FindsItsFilesThroughTheConfiguration) {
    const sandbox box;
    box.write("QUINTOR.CFG", "VDAPath in\nDSNPath out\n");
    box.write("in/a.vda", "P = POINT / 1, 2, 3\n");
    // Gives the sandbox a directory out before the first run.
    box.write("out/keep", "");
    // A bare name gets the configured directory and the usual extension: a is read from in/a.vda
    // and written to out/a.dsn, and a second name b gives out/b.dsn. Names with a directory are
    // taken as they stand, so ./c.x keeps both its place and its extension.
    box.run({"vdaload", "a"});
    box.run({"vdaload", "a", "b"});
    box.run({"vdaload", "in/a.vda", "./c.x"});
    EXPECT_THAT(box.files(), ElementsAre("QUINTOR.CFG", "c.x", "in/a.vda", "out/a.dsn", "out/b.dsn",
                                         "out/keep"));
    EXPECT_THAT(box.run({"vdaload", "z"}).err,
                EndsWith("Error opening in/z.vda: No such file or directory\n"));
}

TEST(ImportFrame, InputThatEndsInsideAStatementFailsTheRun) {
    // Complete input for each program. A case appends its tail to it, so there is always one good
    // part that has to survive.
    const std::map<std::string, std::string> whole = {
        {"vdaload", "P = POINT / 1, 2, 3\n"},
        {"spacload", "POINT / LAYER = 1\n1, 2, 3\n**\n"},
        {"ncalload", project_file("examples/hood.out")}};
    // A surface of one patch takes 16 vectors, so these leave it one short.
    std::string fifteen_vectors;
    for (int i = 0; i < 15; ++i) fifteen_vectors += "1 2 3\n";

    // The status is 1 where the text stops while a statement still needs more, and 0 where the
    // statement is finished, already bad, or cut short by the next one. A trailing comma asks for
    // more: "S, 1," fails, "S, 1, C" does not. In the last case the sixteenth vector lacks a
    // coordinate but its line has ended, so the surface is merely bad.
    const std::vector<std::tuple<std::string, std::string, int>> cases = {
        {"vdaload", "Q = PSE", 1},
        {"vdaload", "Q = PSET\n", 1},
        {"vdaload", "Q = PSET / 2, 1, 2, 3\n$$ comment\n", 1},
        {"vdaload", "Q = POINT / 1, 2, 3.5E+", 1},
        {"vdaload", "F = FACE / S, 1,\n", 1},
        {"vdaload", "F = FACE / S, 1, C", 0},
        {"vdaload", "X = OTHER / 1", 0},
        {"vdaload", "Q = POINT / 1, x, 3\n", 0},
        {"vdaload", "Q = POINT / 1, 2, 1e9\n", 0},
        {"vdaload", "Q = POINT / 1, 2,\nA = END", 0},
        {"spacload", "L1 :\n", 1},
        {"spacload", "L1 : LIG", 1},
        {"spacload", "L1 : OTHER / 1", 0},
        {"spacload", "LIGNE / LAYER = 2\n1, 2, 3\n", 1},
        {"spacload", "LIGNE / LAYER = 2\n1, 2, 3\n4, 5", 1},
        {"spacload", "S,POINTS / N = 2, 2, LAYER = 2\n0,0,0\n1,0,0\n**\n", 1},
        {"spacload", "LIGNE / LAYER = 2\n1, 2, 3\n**", 0},
        {"spacload", "LIGNE / LAYER = 2\n1, 2, 3\nFIN\n", 0},
        {"ncalload", "S\n", 1},
        {"ncalload", "S\n1 1\n" + fifteen_vectors, 1},
        {"ncalload", "S\n1 1\n" + fifteen_vectors + "1 2 3E", 1},
        {"ncalload", "S\n1 1\n" + fifteen_vectors + "1 2\n", 0},
    };
    for (const auto& [program, tail, status] : cases) {
        SCOPED_TRACE(program + ": " + tail);
        const imported run = run_import({program}, whole.at(program) + tail);
        EXPECT_EQ(run.status, status);
        EXPECT_THAT(run.out, HasSubstr("Translation Complete."));
        // Even the runs with status 1 leave a design, and it equals the one made without the tail.
        EXPECT_EQ(run.bytes, run_import({program}, whole.at(program)).bytes);
    }
    // The header announces two lines. With only one the input is incomplete, while an empty second
    // line counts and completes it.
    EXPECT_EQ(run_import({"vdaload"}, "H = HEADER / 2\none\n").status, 1);
    EXPECT_EQ(run_import({"vdaload"}, "H = HEADER / 2\none\n\n").status, 0);
}

TEST(ImportFrame, AppliesEachProgramsOptions) {
    const std::string saddle = project_file("examples/saddle.vda");
    const std::string hood = project_file("examples/hood.out");

    // Values may be attached or follow as the next argument. Colour 20 arrives as 4, which is 20
    // less 16, and -u 1 gives a mu of 2 here, whereas ncalload below keeps its 1.
    const imported vda = run_import({"vdaload", "-n", "-c20", "-u", "1", "-v9"}, saddle);
    EXPECT_EQ(vda.items.back().header.color, 4);
    EXPECT_EQ(vda.only<nsurf_body>().head.mu, 2);
    EXPECT_EQ(vda.only<nsurf_body>().head.mv, 9);

    const imported ncal = run_import({"ncalload", "-u1"}, hood);
    EXPECT_EQ(ncal.items.back().header.color, 15);
    EXPECT_EQ(ncal.only<nsurf_body>().head.mu, 1);
    EXPECT_EQ(ncal.only<nsurf_body>().head.mv, 5);

    EXPECT_THAT(run_import({"ncalload", "-n"}, hood).out, StartsWith("ncalload [-c] [-u#]"));
    EXPECT_THAT(run_import({"fstload", "-u3"}, "").out, StartsWith("\n  usage: fstload"));
    EXPECT_EQ(run_import({"desload", "-u3"}, "").status, 0);
    // 65536 is one more than 16 bits hold; it has to be refused, not wrapped to 0.
    EXPECT_EQ(run_import({"vdaload", "-u65536"}, saddle).status, 1);
}

}  // namespace
}  // namespace test
}  // namespace quintor
