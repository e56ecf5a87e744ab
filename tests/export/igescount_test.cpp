/*
 * Feeds igescount small files made by hand and checks its table, its messages and its status. The
 * files consist of 80-column lines in which little more than the section letter, the type and the
 * form is filled in; count runs the program on one such text in a fresh sandbox. The line end can
 * be chosen, since the table must not depend on it.
 */
#include "platform/text.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

// One blank line for each section letter.
std::string lines(std::string_view letters, const char* end = "\n") {
    // The width puts the letter in column 73, and the seven characters after it complete the 80
    // columns.
    std::string text;
    for (const char letter : letters) text += format_text("%73c      1%s", letter, end);
    return text;
}

// Builds the two directory lines of one entity. The type opens both lines, and the form ends in
// column 40 of the second, which is its fifth field of eight columns.
std::string entry(int type, int form, const char* end = "\n") {
    return format_text("%8d%65c      1%s%8d%32d%33c      2%s", type, 'D', end, type, form, 'D',
                       end);
}

run_result count(const std::string& text) {
    const sandbox box;
    box.write("part.igs", text);
    return box.run({"igescount", "part"});
}

TEST(Igescount, ReportsSortedCountsWhateverTheLineEnd) {
    // Ten entities of nine kinds, out of order: Line occurs twice and must give one row with count
    // 2. Rows are sorted by number, so -1 is a valid form and 70000 comes after 999.
    const std::pair<int, int> kinds[] = {{999, 0}, {110, 0}, {126, 2}, {110, 0},  {126, 7},
                                         {128, 9}, {410, 1}, {410, 2}, {108, -1}, {70000, 0}};
    // With the empty end the file is one run of 80-column records, so the program cannot rely on
    // line breaks.
    for (const char* end : {"\r\n", "\n", ""}) {
        std::string text = lines("SG", end);
        for (const auto& [type, form] : kinds) text += entry(type, form, end);
        const run_result result = count(text + lines("PT", end));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, " igescount : Iges Count utility.Version 4.00\n\n");
        EXPECT_EQ(result.out,
                  "\nIges File summary - part \n\n"
                  " Entity   Form   Count  Supported  Description\n"
                  "  Type   Number\n"
                  " ------  ------  -----  ---------  --------------------------------------\n"
                  "    108     -1       1      Y      Plane - Bounded\n"
                  "    110      0       2      Y      Line\n"
                  "    126      2       1      Y      Rational B-Spline Curve - Circular arc\n"
                  "    126      7       1      N      Undefined Form and Type combination\n"
                  "    128      9       1  NURBS ver  "
                  "Rational B-Spline Surface - General Quadric Surface\n"
                  "    410      1       1      N      Perspective View\n"
                  "    410      2       1      Y      View\n"
                  "    999      0       1      N      Undefined Form and Type combination\n"
                  "  70000      0       1      N      Undefined Form and Type combination\n"
                  "\n Total number of entities in file :     10\n");
    }
}

TEST(Igescount, SaysWhatIsWrongWithAFile) {
    const std::string line = entry(110, 0);
    const std::string warning = "     WARNING - START SECTION MISSING IN FILE.\n";
    // A missing start section is a warning and leaves the status at 0; a missing data section is
    // an error. In the last two rows the second entity lacks its second line, once through the end
    // of the file and once through a P line. It is not counted, and the status is 1 although the
    // table is printed.
    const struct {
        std::string text;
        std::string message;
        int status;
    } cases[] = {
        {lines("S"), "Error reading start of file.\n", 1},
        {lines("bS"), "File name : part\nCannot handle binary iges files. Exiting ...\n", 1},
        {lines("CS"), "part\nCannot handle compressed ascii iges files. Exiting ...\n", 1},
        {lines("SP"), "part\nNot an iges file / error in iges file.\n", 1},
        {lines("XS"), "part\n Not an iges file / error in iges file.\n", 1},
        {lines("SGPT"), "summary - part \n\n Cannot locate data in iges file.\n\n", 1},
        {lines("GG") + line + lines("T", ""), "part\n" + warning + warning + "\nIges File", 0},
        {lines("SG") + line + line.substr(0, 30), "in file :      1\n", 1},
        {lines("SG") + line + lines("DPT"), "in file :      1\n", 1},
    };
    for (const auto& c : cases) {
        const run_result result = count(c.text);
        EXPECT_THAT(result.out, HasSubstr(c.message));
        EXPECT_EQ(result.status, c.status) << c.message;
    }
}

TEST(Igescount, AFullTableStillCountsItsKindsAndTheTotal) {
    std::string text = lines("SG");
    // Forms 0 to 1024 are 1025 kinds, one more than the table holds, so the row of form 1023 is
    // the last. The second entry of form 0 still raises its count to 2, and the total is 1025 + 1
    // = 1026.
    for (int form = 0; form <= 1024; ++form) text += entry(110, form);
    const std::string out = count(text + entry(110, 0) + lines("PT")).out;
    EXPECT_THAT(out, StartsWith("Max. number of entity types exceeded.\n\nIges File"));
    EXPECT_THAT(out, HasSubstr("110      0       2"));
    EXPECT_THAT(out, EndsWith("1023       1      Y      Line\n\n"
                              " Total number of entities in file :   1026\n"));
}

TEST(Igescount, GoesOnAfterAFailureAndExpandsWildcards) {
    const sandbox box;
    box.write("b.igs", lines("SG") + entry(110, 0) + lines("PT"));
    // The missing a.igs comes first: the file found by the pattern must still be counted, and the
    // status must still tell of the failure.
    const run_result result = box.run({"igescount", "a", "*.igs"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("Error opening a.igs"));
    EXPECT_THAT(result.out, HasSubstr("summary - b.igs"));
    EXPECT_EQ(box.run({"igescount"}).status, 1);
}

}  // namespace
}  // namespace quintor::test
