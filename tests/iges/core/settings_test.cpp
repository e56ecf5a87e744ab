// igesload.cfg, and the order in which settings override one another.

#include "iges/support/iges_model.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

TEST(Settings, ValuesAreConvertedAndLimited) {
    // Lengths are kept in inches and angles in radians: 2.54 mm becomes 0.1 and 90 degrees
    // 1.570796. Units affects only the lines after it, so 254 stays as it is when the unit
    // follows. Values out of range are corrected, as -1 to 0.
    const std::vector<std::pair<std::string, std::string>> lines_and_dump = {
        {"tolerance 0.001", "Tolerance     : 0.001000\n"},
        {"Units mm\nChainTol 2.54", "ChainTol      : 0.100000\n"},
        {"MaxPlaneSize 254\nUnits M", "MaxPlaneSize  : 254.000000\n"},
        {"ExtendPlane -1", "ExtendPlane   : 0.000000\n"},
        {"ViewTol 90", "ViewTol       : 1.570796\n"},
        {"SurfaceDisplay 1 7", "DisplayU      : 0.000000\nDisplayV      : 7.000000\n"},
        {"TrimOption 9", "Use XYZ except for closed & degenerate\n                surfaces.\n"},
        {"Degree1NURB no", "Degree1NURB   : Handle degree 1 NURB curves as NURB curves\n"},
        {"DebugOutput 2", "DebugOutput   : Stdout\n"},
        {" ConvertToNURB 1\n#" + std::string(200, 'x'), "ConvertToNURB : No\n"}};
    for (const auto& [lines, dump] : lines_and_dump) {
        const loaded run = load_iges(iges_model(), {}, "DumpConfig 1\n" + lines);
        EXPECT_THAT(run.out, HasSubstr(dump));
        // The two messages must be adjacent, so none of these lines may cause a complaint, not
        // even the indented one, which is passed over and leaves its setting at No.
        EXPECT_THAT(run.err, HasSubstr("Reading configuration file : \nFinished Configuration.\n"));
    }
}

TEST(Settings, ABadLineIsReportedAndPassedOver) {
    // A key without a value, an unknown key and a quote that is not closed.
    for (const std::string line : {"Tolerance", "Colour 3", "PartialTrimLayer \"open 240"}) {
        const loaded run = load_iges(iges_model(), {}, line + "\nDumpConfig 1");
        EXPECT_EQ(run.status, 0);
        // The number is 2 because the section's opening line is counted too. The dump requested on
        // the following line shows that reading went on.
        EXPECT_THAT(run.err, HasSubstr("\nUnknown line in configuration file at line number 2.\n" +
                                       line + "\nPress a key ...\a\n"));
        EXPECT_THAT(run.out, HasSubstr("DebugLevel    : 0\n"));
    }
}

TEST(Settings, SenderSectionsOverrideOptionsWhichOverrideTheDefaultSection) {
    const sandbox box;
    box.write("part.igs", iges_model().text());
    box.write("igesload.cfg",
              "Begin System_id \"ACME cad\"\nDisplayV 9\nProjectTol 25.4\nEnd\n"
              "begin Organization \"elsewhere\"\nDisplayV 10\nEnd\n"
              "BEGIN Preprocessor_version \"v1\nDisplayV 11\nEnd\n"
              "Begin DEFAULT\nUnits mm\nSurfaceDisplay 3 3\nDumpConfig 1\nDebugOutput 2\nEnd\n");
    const run_result run = box.run({"igesload", "-d1", "-u4", "-v4", "-N", "part"});
    // Pass 1 follows at once, so neither of the other two sender sections was applied.
    EXPECT_THAT(run.out, HasSubstr("Toolworks\nReading section : System_id \"acme cad\"\nPass 1"));
    const std::string dump = box.read("debug.fil");
    // 25.4 becomes 1 although Units mm stands further down the file: the DEFAULT section is
    // applied first, and its unit holds for the sender section too.
    EXPECT_THAT(dump, HasSubstr("ProjectTol    : 1.000000\n"));
    EXPECT_THAT(dump,
                HasSubstr("NURB : Yes\nDisplayU      : 4.000000\nDisplayV      : 9.000000\n"));
}

TEST(Settings, TheSampleFileHoldsTheDefaults) {
    const std::string defaults = load_iges(iges_model(), {}, "DumpConfig 1").out;
    const sandbox box;
    box.write("part.igs", iges_model().text());
    std::string sample = project_file("examples/igesload.cfg");
    // The line goes in before the first End, since a setting has to stand inside a section.
    sample.insert(sample.find("\nEnd"), "\nDumpConfig 1");
    box.write("igesload.cfg", sample);
    const run_result run = box.run({"igesload", "part"});
    EXPECT_EQ(run.out, defaults);
    // A line that is not understood leaves its default in place, so equal dumps alone would not
    // reveal it.
    EXPECT_THAT(run.err, Not(HasSubstr("Unknown line")));
}

}  // namespace
}  // namespace quintor::test
