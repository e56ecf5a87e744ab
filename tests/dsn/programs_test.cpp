/*
 * Runs dbdump, dbrepair and downgrade on small design files and checks their exit status, their
 * text and the bytes they write. Each test has its own sandbox, writes its input there and runs
 * the commands on it; where a copy is expected, design_file builds the bytes to compare it with.
 * An output takes the name of its input with the ending .tmp, so a later run on the same input
 * replaces it, and a test has to read it in between.
 */
#include "dsn/sample_items.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

// Read as an item header, these zeros have layer 0 and type 0, which ends a design: what follows
// them is not taken for items. The length is given because a plain literal would end at its first
// zero.
const std::string end_marker(8, '\0');
const db_item point = make_item(db_point{{1, 2, 3}}, 44, 7);

// std::type_identity_t keeps the second parameter out of deduction. Body comes from the first
// argument alone, and a lambda without captures then converts to the function pointer; deducing
// from the lambda too would not compile.
template <class Body>
db_item changed(Body body, void (*change)(std::type_identity_t<Body>&)) {
    change(body);
    return make_item(body, 3, 9);
}

TEST(DesignTools, TheStatusTellsTheTruth) {
    const sandbox box;
    const std::string good = design_file({point});
    // The name differs in case from both the pattern g*.dsn and the argument good below, so each
    // has to match without regard to case.
    box.write("Good.DSN", good);
    box.write("ended.dsn", good + end_marker + "junk");
    // A header without a body. Its type 10 makes dbdump fail, whereas type 0 in ended.dsn is a
    // regular end with status 0.
    box.write("tool.dsn", good + raw(db_gen_header{DB_TOOL}));
    box.write("cut.dsn", good.substr(0, good.size() - 1));
    // One byte is too short for an item header, so the reader has to tell it from a clean end of
    // file.
    box.write("stub.dsn", good + "\x01");
    box.write("text.dsn", "not a design file");
    box.write("future.dsn", design_file({}, 302));
    // The programs would give their output this very name.
    box.write("self.tmp", good);

    // The rows share one sandbox, so files written by earlier rows are still there for later ones.
    // A failure must outlast later successes: missing gives status 1 although Good.DSN is then
    // listed.
    const struct {
        arguments command;
        int status;
        const char* says;
    } cases[] = {
        {{"dbdump"}, 0, "dbdump [-w] [-l#] [-p] (file[.dsn])\n"},
        {{"dbdump", "-u"}, 0, "-p  = Do not print"},
        {{"dbdump", "-x"}, 1, "Illegal option -x\n"},
        {{"dbdump", "missing", "g*.dsn"},
         1,
         "Cannot open missing.dsn: No such file or directory\n\nDsn file : Good.DSN\n"},
        {{"dbdump", "ended"}, 0, "layer = 0\ntype = 0 /nWrong type in file\n"},
        {{"dbdump", "tool"}, 1, "type = 10 /nWrong type in file\n"},
        {{"dbdump", "stub"}, 1, " Last item incomplete.\n"},
        {{"dbdump", "text"}, 1, "Error : wrong type of file.\n"},
        {{"dbdump", "future"}, 1, "This file has a version of 302\nLooking for 301\n"},
        {{"dbdump", "-w", "self.tmp"}, 1, "Cannot open self.tmp: It is the input file\n"},
        {{"dbrepair", "-l"}, 1, "Option needs an argument -l\n"},
        {{"dbrepair", "-wd", "good"}, 0, "Author : tester\nTitle : a test part\nFile is good.\n"},
        {{"dbrepair", "-w", "ended"}, 0, "type = 0 \nWrong type in file\n"},
        {{"dbrepair", "-w", "cut"}, 0, " Last item incomplete.\n"},
        {{"dbrepair", "-w", "stub"}, 0, " Last item incomplete.\n"},
        {{"dbrepair", "-w", "text"}, 1, "Error : wrong type of file.n"},
        {{"dbrepair", "-w", "future"}, 1, "correct the version number (y,n)?\n"},
        {{"dbrepair", "self.tmp"}, 1, "Cannot open self.tmp: It is the input file\n"},
        {{"downgrade"}, 0, " Supports wild cards.\n"},
        {{"downgrade", "ended"}, 0, "Output file : ended.tmp\n"},
        {{"downgrade", "cut"}, 1, "Illegal type in file.\nTruncating output file.\n"},
        {{"downgrade", "future"}, 1, "Incorrect version number for downgrade.\n"},
        {{"downgrade", "self.tmp"}, 1, "Cannot open self.tmp: It is the input file\n"},
    };
    for (const auto& c : cases) {
        const run_result run = box.run(c.command);
        EXPECT_EQ(run.status, c.status) << testing::PrintToString(c.command) << run;
        // The two streams are joined, so a row does not say which of them carries the text.
        EXPECT_THAT(run.out + run.err, HasSubstr(c.says));
    }
    // The commands naming self.tmp have to refuse before they open the output, or the input would
    // already be emptied.
    EXPECT_EQ(box.read("self.tmp"), good);
    // The point that lacks its last byte is dropped whole, and the end marker takes its place. In
    // ended.tmp the marker stays, but the junk behind it goes.
    EXPECT_EQ(box.read("cut.tmp"), design_file({}, 300) + end_marker);
    EXPECT_EQ(box.read("ended.tmp"), design_file({point}, 300) + end_marker);
}

TEST(Dbdump, ListsEveryKindOfItem) {
    const sandbox box;
    std::vector<db_item> items = one_of_each();
    // The shift binds tighter than the |, so Last falls to surface 0 and Side to surface 1, as the
    // two Flags lines below expect.
    items.push_back(make_item(sample_boundary(
        {.surf0 = 94, .next1 = 5, .flags = INTER_LAST | INTER_SIDE << inter_side_shift})));
    box.write("part.dsn", design_file(items));
    // The 6 is the width of a number: 1 is printed as " 1.000". Without the option it takes ten
    // columns and five decimals, as in the check of the old layout.
    const run_result run = box.run({"dbdump", "-f", "6", "part"});
    for (const char* text : {
             "Version = 301\nAuthor : 'tester' \nTitle of file :'a test part'\nlayer = 0\n",
             "Point X =  1.000 Y =  2.000\tZ =  3.000\n",
             "     X2 =  4.000 Y2 =  5.000 Z2 =  6.000\n",
             "Pline n = 2\nPline 0 Point X =  1.000",
             "Lmesh n = 2 rows = 2 cols = 1 \nLmesh row = 0\n col = 0 Point X =  1.000",
             "         mv = 4\n  Display u = use mu\n  Display v = use knots\n",
             "Surface link = 300\nSurf position = 0\n",
             "Layer Name = outline\n",
             "    angle =  1.500 radius =  4.000\n",
             "  1   u = 0.750 v = 1.000   u = 0.000 v = 0.000   u = 1.000\n",
             "link 0 = 94, next 0 = 0\nSpline intersect surface link 1 = 0, next 1 = 5\n",
             "Flags  0: Last\nFlags  1: Side\n",
             "View Mat -> 3\n1.0000 0.0000 0.0000\n",
             "nmax = 2,  n = 1 \n Surface link = 94,  Inter link = 126 \nlayer",
             "Knot values = \n 0.000  0.000  1.000  1.000 \nCoefficients = \n  ( 0.000, 0.000, "
             "0.000)",
             "Weights = \n 1.000  2.000 \n\nWeights = \n 3.000  4.000 \n\n\n",
         }) {
        EXPECT_THAT(run.out, HasSubstr(text));
    }
    // The expected text reaches back to the title and on to the end, so it is the whole listing of
    // the items under -p. A line from any other item would break it.
    EXPECT_THAT(
        box.run({"dbdump", "-p", "part"}).out,
        EndsWith("part'\nPline n = 2\nLmesh n = 2 rows = 2 cols = 1 \nLmesh row = 0\n col = 0 "
                 "Lmesh row = 1\n col = 0 Knot values v = \nWeights = \nWeights = \n"));

    // The old layout holds parameter margins where version 301 holds the display fields.
    box.write("old.dsn", design_file({make_item(sample_surface())}, DB_VERSION_MIN));
    EXPECT_THAT(box.run({"dbdump", "old"}).out,
                HasSubstr("       endv =    1.00000\nSpline bnd = 0\nSurface link = 94\n"));
}

TEST(Dbdump, ListsNothingThatWasNotRead) {
    const sandbox box;
    const std::string bytes = design_file({make_item(make_pline({{1, 1, 1}, {2, 2, 2}}))});
    // The missing byte belongs to the second point, so that point must not appear, not even with
    // the coordinates that are complete.
    box.write("cut.dsn", bytes.substr(0, bytes.size() - 1));
    const run_result run = box.run({"dbdump", "cut"});
    EXPECT_THAT(run.out, EndsWith("Pline 0 Point X =    1.00000 Y =    1.00000\tZ =    1.00000\n"));
    EXPECT_EQ(run.status, 1);
}

// A layer number is cut to eight bits: 300 - 256 = 44, the layer of the point added last. The item
// is not left out of the copy but kept with its deleted flag set, so the rest of the file stays as
// it was.
TEST(DesignTools, ACopyDiffersOnlyInTheMarkedLayer) {
    const sandbox box;
    std::vector<db_item> items = one_of_each();
    items.push_back(point);
    box.write("part.dsn", design_file(items));
    // Set after the input is written, so that the input holds the unmarked point and the expected
    // copy the marked one.
    items.back().header.flags = DB_DELETED;

    // The View's number begins with 5, but it lies on no layer.
    for (const arguments& command : {arguments{"dbdump", "-wp", "-l300", "-l5", "part"},
                                     arguments{"dbrepair", "-l300", "-l5", "part"}}) {
        EXPECT_THAT(box.run(command).out, HasSubstr("not writing layer 44\n"));
        EXPECT_EQ(box.read("part.tmp"), design_file(items));
    }
}

TEST(Dbrepair, DeletesBadItemsAndKeepsTheRest) {
    // Each item has a single fault. The Surface rows clear a length that spans to a next node:
    // node 2 starts the second row, and node 1 has a node above it. The sample has zeros at its
    // last column and row and still counts as good.
    const std::pair<const char*, db_item> cases[] = {
        {"Point", make_item(db_point{{0, 1.1e8, 0}}, 3, 9)},
        {"Line", make_item(db_line{{}, {0, 0, std::nan("")}}, 3, 9)},
        {"Polyline", make_item(db_pline{}, 3, 9)},
        {"Line Mesh", make_item(make_lmesh(1, 1, {{HUGE_VAL, 0, 0}}), 3, 9)},
        {"Arc", make_item(db_arc{{}, {0, 0, 1e-9}, {1, 0, 0}, 1, 1}, 3, 9)},
        {"Surface", changed(sample_surface(), [](auto& s) { s.nodes[2].hu = 0; })},
        {"Surface", changed(sample_surface(), [](auto& s) { s.nodes[1].hv = 0; })},
        {"Spline", changed(sample_spline(), [](auto& s) { s.nodes[0].length = 0; })},
        {"NURB Curve", changed(sample_ncurve(), [](auto& c) { c.weights[1] = 0; })},
        {"NURB Curve", changed(sample_ncurve(), [](auto& c) { c.weights[0] = -1; })},
        {"NURB Surface", changed(sample_nsurf(), [](auto& s) { s.weights[2] = -0.5; })},
        {"NURB Surface", changed(sample_nsurf(), [](auto& s) { s.vknots[3] = 1e9; })},
    };
    const sandbox box;
    // The pair is copied because the flag of the item is changed below, after the input is
    // written.
    for (auto [name, item] : cases) {
        box.write("part.dsn", design_file({item, point}));
        const std::string what = ", type is " + std::string(name) + ", layer = 3, color = 9\n";
        // With -w the fault is just reported; without it the item is deleted. As the output ends
        // with this line, the good point after the item draws no message.
        EXPECT_THAT(box.run({"dbrepair", "-w", "part"}).out, EndsWith(" Item is bad" + what));
        EXPECT_THAT(box.run({"dbrepair", "part"}).out, EndsWith(" Deleting item" + what));
        item.header.flags = DB_DELETED;
        EXPECT_EQ(box.read("part.tmp"), design_file({item, point}));
    }
}

TEST(Dbrepair, CutsOffAnIncompleteItem) {
    const sandbox box;
    const std::string bytes = design_file({point, make_item(sample_surface())});
    // Nine bytes less leave the Surface incomplete but the point before it whole. The copy then
    // gets an end marker, which copies of complete files above do not have.
    box.write("part.dsn", bytes.substr(0, bytes.size() - 9));
    EXPECT_THAT(box.run({"dbrepair", "part"}).out, EndsWith("incomplete, file being truncated\n"));
    EXPECT_EQ(box.read("part.tmp"), design_file({point}) + end_marker);
}

TEST(Dbrepair, WarnsOfKnotsWithoutCallingThemBad) {
    const sandbox box;
    // Five knots less three points give order 2, and the knot 0 occurs three times.
    box.write("part.dsn", design_file({make_item(make_ncurve({0, 0, 0, 1, 1}, {{}, {}, {}}))}));
    EXPECT_THAT(box.run({"dbrepair", "-w", "part"}).out,
                EndsWith("part\nWarning, Knots duplicated more than the order.\nFile is good.\n"));
}

TEST(Dbrepair, CorrectsVersions) {
    const sandbox box;
    box.write("odd.dsn", design_file({point}, 882));
    // The answer arrives with a carriage return, which must not spoil it. Refusing gives status 1;
    // agreeing sets 882 to 301.
    EXPECT_EQ(box.run({"dbrepair", "odd"}, {.input = "no\r\n"}).status, 1);
    EXPECT_EQ(box.run({"dbrepair", "odd"}, {.input = "yes\r\n"}).status, 0);
    EXPECT_EQ(box.read("odd.tmp"), design_file({point}, 301));

    // Two such splines, yet the message is expected once. Version 208 becomes 300 without a
    // question, since this run gets no input.
    const db_item newer = make_item(sample_boundary({.flags = DB_INTER_PARAM}));
    box.write("old.dsn", design_file({newer, newer}, 208));
    const run_result run = box.run({"dbrepair", "old"});
    EXPECT_THAT(run.out, EndsWith("part\nFile has newer type of spline.\nFile is good.\n"));
    EXPECT_THAT(run.err, EndsWith("Database version being set to 300.\n"));
    EXPECT_EQ(box.read("old.tmp"), design_file({newer, newer}, 300));
}

TEST(Downgrade, ClampsSurfacesAndFillsTheOldLayout) {
    const sandbox box;
    // The end 7.5 lies beyond the Surface, whose u ends at 1, and the start 1 lies before the
    // first v knot, 2. Both have to come back to those limits.
    box.write("part.dsn",
              design_file({changed(sample_surface(), [](auto& s) { s.head.endu = 7.5; }),
                           changed(sample_nsurf(), [](auto& s) { s.head.startv = 1; }),
                           make_item(sample_spline())}));
    EXPECT_THAT(box.run({"downgrade", "part"}).out, HasSubstr("which were truncated back.\n"));

    const design old = read_design(box.read("part.tmp"));
    const db_surf surface = old.all<surface_body>().at(0).head;
    EXPECT_EQ(old.header.version, 300);
    EXPECT_EQ(std::tie(surface.startu1, surface.endu, surface.endu1),
              std::tuple(-1e-8, 1, 1 + 1e-8));
    EXPECT_EQ(old.all<nsurf_body>().at(0).head.startv, 2);
    EXPECT_EQ(old.all<spline_body>().at(0).head.end1, 1);

    // The result has version 300 itself, so a second downgrade has to stop before it creates an
    // output.
    box.write("again.dsn", box.read("part.tmp"));
    EXPECT_THAT(box.run({"downgrade", "again"}).err, EndsWith("File already in old format.\n"));
    EXPECT_FALSE(box.exists("again.tmp"));
}

TEST(Downgrade, CopiesWhatFollowsATypeWithoutLayout) {
    const sandbox box;
    // After a type it cannot lay out, downgrade cannot find the next item, so it passes on the
    // remaining bytes as they are and adds no end marker.
    const std::string rest = raw(db_gen_header{DB_TOOL}) + "anything";
    box.write("part.dsn", design_file({point}) + rest);
    EXPECT_EQ(box.run({"downgrade", "part"}).status, 0);
    EXPECT_EQ(box.read("part.tmp"), design_file({point}, 300) + rest);
}

}  // namespace
}  // namespace quintor::test
