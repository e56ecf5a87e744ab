// The forms of IGES file that are read, and the faults that end a run.

#include "iges/support/iges_model.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using testing::Pair;

iges_model one_point(const std::string& data = "116,1,2,3;") {
    iges_model model;
    model.add_raw(116, data);
    return model;
}

// Changes the first occurrence only. If the pattern is absent, find gives npos and replace throws,
// so a case whose pattern no longer fits the model cannot pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// Gives a point that no test expects when the design does not hold exactly one, so that the
// comparison in the caller fails instead of reading past the end.
vec3 only_point(const loaded& run) {
    EXPECT_EQ(run.status, 0) << run;
    const auto points = run.dsn.all<db_point>();
    return points.size() == 1 ? points[0].p : vec3{-1, -1, -1};
}

TEST(Reader, ListsTheStartAndGlobalSectionsAndFillsTheHeader) {
    const loaded run = load_iges(one_point());
    // A record has 80 columns and here one byte of line end, which makes 81. The text of a start
    // record is 72 columns wide: the 6 of "A test" and 66 blanks.
    EXPECT_THAT(run.out, StartsWith("Record size : 81\nRecord count S:1 G:2 D:2 P:1\n"
                                    "Start Section:\nA test" +
                                    std::string(66, ' ') +
                                    "\n"
                                    "Delimiters - Parameter:\",\"   End of Record:\";\"\n"
                                    "Product ID:Part, File Name:part.igs\n"
                                    "System ID:Acme CAD 3\nTranslator Version:v1.2\n"
                                    "Precision Info:32 38 6 308 15\nReceiving System:Mill\n"
                                    "Scale 1.000000, Units IN, Unit code 1, Resolution 0.000100\n"
                                    "Dated 12/31/98\nAuthor:Ann, Toolworks\nPass 1 \n"));
    EXPECT_EQ(run.dsn.header.version, 301);
    EXPECT_EQ(run.dsn.header.author.str(), "Ann");
    EXPECT_EQ(run.dsn.header.title.str(), "Toolworks");

    iges_model model = one_point();
    // The four-digit year makes the string two characters longer, so its count rises from 13 to
    // 15. The listing still shows two digits of the year.
    model.global = replaced(model.global, "13H981231", "15H20240229");
    EXPECT_THAT(load_iges(model).out, HasSubstr("Dated 02/29/24\n"));
}

TEST(Reader, TakesEveryLineEndAndAnyEmptinessBehindTheLastRecord) {
    for (const std::string line_end : {"", "\n", "\r\n"}) {
        iges_model model;
        model.line_end = line_end;
        for (int i = 0; i < 300; ++i) model.add(116, params(i, 0, 0));
        // 2000 line ends are as long as some twenty-four records, so the termination record cannot
        // be found by counting back from the end of the file.
        for (const std::string& tail :
             {std::string(), std::string("\x1a"), std::string(2000, '\n')}) {
            const loaded run = load_iges(model.text() + tail);
            EXPECT_THAT(run.counted(116), Pair(300, 0)) << run;
            // The last point has x = 299, so a record length that is wrong by even one byte would
            // show here.
            EXPECT_EQ(run.dsn.all<db_point>().at(299).p.x, 299);
        }
    }
}

TEST(Reader, NothingInTheGlobalSectionIsAnError) {
    // These are an empty section, one with a bare word and no end mark, a string whose count runs
    // past the section, and a long string followed by a number too large for a double.
    for (const std::string& global :
         {std::string(",,;"), std::string("1H,,1H;,junk,4HPart"), std::string(",,999Hcut short"),
          ",,300H" + std::string(300, 'x') + ",1E999;"}) {
        iges_model model = one_point();
        model.global = global;
        std::string text = model.text();
        text.pop_back();  // the shortest of these is under 512 bytes, and lacks its last line end
        EXPECT_EQ(only_point(load_iges(text)), (vec3{1, 2, 3})) << global;
    }
}

TEST(Reader, AMiscountedGlobalStringDoesNotScaleTheModel) {
    // In the place of the scale then stands the unit flag 2, the string 4HMill, or the 15 before
    // it.
    for (const char* name : {"5HPart", "1HPart,1", "1HPart,1,2"}) {
        iges_model model = one_point();
        model.global = replaced(global_parameters(1, 2), "4HPart", name);
        EXPECT_EQ(only_point(load_iges(model)), (vec3{1, 2, 3})) << name;
    }
}

TEST(Reader, WarnsOfAMissingStartSection) {
    iges_model model = one_point();
    // Without S records the run only warns and reads on; the sections behind must still be found.
    model.start.clear();
    const loaded run = load_iges(model);
    EXPECT_THAT(run.out, StartsWith("     WARNING - START SECTION MISSING IN FILE.\n"));
    EXPECT_EQ(only_point(run), (vec3{1, 2, 3}));
}

TEST(Reader, ScansEveryFormOfParameter) {
    // The cases cover Fortran exponents with D in either case, blanks around numbers, an empty
    // parameter read as 0, and parameters behind the end mark, which are ignored. In the last, the
    // blanks push the comma into the next record, since a parameter record has 64 columns of data.
    const std::vector<std::pair<std::string, vec3>> cases = {
        {"116,1.5D2,-2.d-1,+.5E1;", {150, -0.2, 5}},
        {"0, 1 ,,  3 ;", {1, 0, 3}},
        {"116,7;8,9;", {7, 0, 0}},
        {"116,1" + std::string(70, ' ') + ",2,3;", {1, 2, 3}}};
    for (const auto& [data, point] : cases) {
        EXPECT_EQ(only_point(load_iges(one_point(data))), point) << data;
    }

    // The semicolon separates here and # ends the record, so the 3 behind it is not read and z
    // stays 0. The second global section declares the semicolon but still uses commas between its
    // own fields.
    iges_model model = one_point("116;1;2#3");
    for (const char* global : {"1H;;1H##", "1H;,1H#,4HPart#"}) {
        model.global = global;
        EXPECT_EQ(only_point(load_iges(model)), (vec3{1, 2, 0})) << global;
    }

    // A string may hold the delimiters, and run over the end of a record.
    model = {};
    const int point = model.add(116, "1,2,3", {.status = subordinate});
    // The count of 130 covers 128 semicolons and two commas. Were any of them taken as a
    // delimiter, the pointer to the point would be misread.
    const std::string name = "130H" + std::string(128, ';') + ",,";
    const int definition = model.add_raw(308, "308,0," + name + params(",1", point) + ";");
    // The instance moves the definition by (1, 1, 1), so the point (1, 2, 3) arrives at (2, 3, 4).
    model.add(408, params(definition, 1, 1, 1));
    EXPECT_EQ(only_point(load_iges(model)), (vec3{2, 3, 4}));
}

TEST(Reader, TheCountOfParameterRecordsIsNotReliedOn) {
    iges_model model;
    // 120 numbers need four parameter records, which is the count that the termination record
    // gives and the next line changes to 0.
    model.add(106, params(2, 40, std::vector(120, 1)), {.form = 12});
    const loaded run = load_iges(replaced(model.text(), "D      2P      4", "D      2P      0"));
    EXPECT_THAT(run.counted(106, 12), Pair(1, 0));
}

TEST(Reader, ParametersOfAnotherTypeDiscardTheEntity) {
    // The directory says 116 and the parameters say 110. Only this entity is lost and the run
    // still ends with status 0, unlike the damage in the next test.
    const loaded run = load_iges(one_point("110,1,2,3;"));
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.counted(116), Pair(0, 1));
    EXPECT_THAT(run.err, HasSubstr("Can't find parameter data\nLine last read was P:1\n"));
}

TEST(Reader, ADamagedFileEndsTheRunAndLeavesWholeItems) {
    iges_model model = one_point();
    model.add(308, "0,3HABC,0", {.status = subordinate});
    model.add(408, "3,0,0,0,1");
    const std::string good = model.text();

    struct damage {
        std::string text;
        std::string message;
        std::size_t points;
    };
    // The first four cases fail before any entity is converted and leave no point. The others hurt
    // the definition or the instance behind the point, which is already stored and must survive
    // the end of the run.
    const std::vector<damage> cases = {
        {good.substr(0, 159), "Error reading file\n", 0},
        {std::string(400, 'x'), "Not an iges file\n", 0},
        {replaced(good, "S      1\n", "C      1\n"), "Compressed / Binary Iges file\n", 0},
        {good.substr(0, good.size() - 81), "Error reading termination record\n", 0},
        {replaced(good, "P      3\n", "P      9\n"),
         "Sequence number alignment error\nLine last read was P:9\nLine asked for was P:3\n", 1},
        {replaced(good, "     408       3", "     408    5000"), "Section alignment error\n", 1},
        {replaced(good, "     408       3", "     408   -5000"), "indexP error\n", 1},
        {replaced(good, "     408       0", "     410       0"), "Directory alignment error\n", 1},
        {replaced(good, "408,3,0,0,0", "408,3,0x5,0"), "Free format record alignment error.\n", 1},
        {replaced(good, "3HABC", "256HA"), "String too big.\n", 1},
        {replaced(good, "3HABC", "0000H"), "Error reading string.\n", 1}};
    for (const damage& c : cases) {
        const loaded run = load_iges(c.text);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_THAT(run.err, HasSubstr(c.message));
        EXPECT_EQ(run.dsn.all<db_point>().size(), c.points) << c.message;
    }
}

}  // namespace
}  // namespace quintor::test
