/*
 * Checks how a command line is taken apart and how configuration and data files are found. The
 * option parser is tried on word lists alone, and file names on plain strings. The other tests lay
 * out small trees in a sandbox, load the configuration with set_program_dir, and then ask for its
 * values or for the files it leads to. A configuration has to be loaded after its file is written,
 * so each layout gets a new one.
 */
#include "util/cfgfile.h"

#include "support/matchers.h"
#include "support/sandbox.h"
#include "util/getopt.h"

namespace quintor::test {
namespace {

TEST(Getopt, ReadsLettersArgumentsAndWords) {
    // The first argument is the program's name and is skipped. Parsing stops at the first plain
    // word, so the later -p is an operand, unless the option string holds $: then words come back
    // under that letter and options behind them still count. An option that needs an argument
    // takes the rest of its word or the whole next one, even "-3". A colon in the option string
    // marks an argument and is no option itself.
    const struct {
        const char* optstring;
        arguments args;
        const char* options;
        const char* errors;
    } cases[] = {
        {"f:wpl:u", {"", "-w", "-l5", "-f", "8.3", "a.dsn", "-p"}, "w() l(5) f(8.3) a.dsn -p ", ""},
        {"f:wpl:u", {"", "-wpl", "-3"}, "w() p() l(-3) ", ""},
        {"w$", {"", "a", "-w", "b"}, "$(a) w() $(b) ", ""},
        {"f:w",
         {"", "-x:", "-"},
         "?() ?() ?() ",
         "Illegal option -x\nIllegal option -:\nIllegal option --\n"},
        {"f:w", {"", "-wf"}, "w() ?() ", "Option needs an argument -f\n"},
    };
    for (const auto& c : cases) {
        console con(file_holding(""), file_holding(""), file_holding(""));
        option_parser parser(c.args, c.optstring, con);
        std::string seen;
        while (const auto opt = parser.getopt()) {
            // The inner parentheses make a string first; the letter plus a bare literal would be
            // pointer arithmetic.
            seen += opt->letter + ("(" + std::string(opt->optarg)) + ") ";
        }
        for (const std::string& word : parser.operands()) seen += word + " ";
        con.flush();
        EXPECT_EQ(seen, c.options);
        EXPECT_EQ(bytes_of(con.err().target()), c.errors);
    }
}

TEST(Cfgfile, AnExtensionBelongsToTheLastComponent) {
    // The flag decides whether an extension that is already there gets replaced; a missing one is
    // added either way.
    EXPECT_EQ(set_extension("file.old", "dsn", false), "file.old");
    EXPECT_EQ(set_extension("file.old", "dsn", true), "file.dsn");
    EXPECT_EQ(set_extension("..\\dir\\file", "dsn", false), "..\\dir\\file.dsn");
    EXPECT_EQ(set_extension("./v1.2/file", "dsn", true), "./v1.2/file.dsn");
}

TEST(Cfgfile, OnlyTheFirstLineOfAKeyCounts) {
    const sandbox box;
    box.write("quintor.cfg",
              " DSNPath indented\r\nDSNPathX longer\r\n\r\ndsnpath\tfirst  second\r\n"
              "DSNPath a b c\r\n");
    configuration config = set_program_dir("");
    // The indented line and the longer key do not match, while case and the kind of blank make no
    // difference.
    EXPECT_EQ(config_value(config, "DSNPath"), "first");
    EXPECT_EQ(config_value(config, "DSNPath", 2), "second");
    // The later DSNPath line has a third word, but it does not fill the gap in the first.
    EXPECT_EQ(config_value(config, "DSNPath", 3), std::nullopt);
    EXPECT_EQ(config_value(config, "INCPath"), std::nullopt);
}

TEST(Cfgfile, IsSoughtHereThenUnderQuintorThenBesideTheProgram) {
    const sandbox box;
    setenv("QUINTOR", "cam", 1);
    // The places are written from the last one searched to the first, so each new file has to win
    // over those already there.
    for (const std::string place : {"bin", "cam", "."}) {
        box.write(place + "/QUINTOR.CFG", "TOOL " + place);
        configuration config = set_program_dir("bin/pathdump");
        EXPECT_EQ(config_value(config, "TOOL"), place);
    }
}

TEST(Cfgfile, DataFilesGoThroughTheirDirectory) {
    const sandbox box;
    box.write("QUINTOR.CFG", "DSNPath store\n");
    for (const char* name : {"here.dsn", "store/here.dsn", "store/THERE.DSN"}) box.write(name, "");
    configuration config = set_program_dir("");

    EXPECT_EQ(open_data_file(config, "here", dsn_files).name, "here.dsn");
    EXPECT_EQ(open_data_file(config, "here", dsn_files, ODF_CONFIG_DIR).name, "store/here.dsn");
    EXPECT_EQ(open_data_file(config, "there", dsn_files).name, "store/THERE.DSN");
    // A name with a directory is taken as it stands and is not sought in the store.
    EXPECT_FALSE(open_data_file(config, "./there", dsn_files));

    // With one name, the output is named after the input with its extension replaced. No directory
    // is configured for igs files, so the second result stays beside its input.
    EXPECT_EQ(output_file_name(config, {"in/a.igs"}, dsn_files), "store/a.dsn");
    EXPECT_EQ(output_file_name(config, {"in/a.dsn"}, igs_files), "in/a.igs");
    // A second name keeps its own extension and goes to the store, unless it has a directory.
    EXPECT_EQ(output_file_name(config, {"a", "b.new"}, dsn_files), "store/b.new");
    EXPECT_EQ(output_file_name(config, {"a", "out/b"}, dsn_files), "out/b.dsn");
}

}  // namespace
}  // namespace quintor::test
