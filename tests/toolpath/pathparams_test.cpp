/*
 * Checks how a toolpath is measured and how the figures reach a setup sheet. The measuring tests
 * build records in memory, scan them directly, and compare length, time and box with sums worked
 * by hand. The fixture tests write such records to job.inc and a template to quintor.set, run the
 * whole command, and compare its output, errors and status. Both kinds depend on the order of the
 * records: a cutter counts for the tool change that follows it, and a rate or view for the moves
 * behind it.
 */
#include <sstream>

#include "platform/text.h"
#include "support/matchers.h"
#include "support/sandbox.h"
#include "toolpath/pathparams/setup_keys.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

// The flags in units share one field and can be joined with |. With 0 the operation is in inches
// and its feed is per minute.
inc_record tool(std::int16_t number, std::int16_t speed = 0, std::uint16_t units = 0) {
    return {INC_TOOL_CHANGE,
            inc_tool_change{.tool_number = number, .spindle_speed = speed, .units_flags = units}};
}

// The total is a radius: the default of 0.25 prints as a diameter of 0.5000. Its relation to the
// corner decides the printed type, so a corner of 0.1 in 0.25 gives BULL and 0.125 in 0.125 gives
// BallEM.
inc_record cutter(tool_kind kind, std::uint8_t entry = 0, float corner = 0, float total = 0.25) {
    return {INC_CUTTER, inc_cutter{corner, total, 0, 0, inc_tool_flags::of(kind, 1, true), entry}};
}

// The first operation, without the time of its tool change.
setup_operation measure(const records& toolpath, bool world = false) {
    console con(file_holding(""), file_holding(""), file_holding(""));
    input_file input(file_holding(toolpath_file(toolpath)));
    // The header check has to come before the reader is made, because both read on through the
    // same input.
    EXPECT_TRUE(check_inc_header(input, con));
    inc_reader reader(input);
    // With no time for the tool change, path.time holds the moves alone. If the scan finds no
    // operation, at(0) throws and the test fails.
    return scan_operations(reader, {.tool_change_time = 0, .world = world}, {}, con).at(0);
}

TEST(PathparamsMeasure, EachKindOfMoveHasItsRate) {
    const setup_operation op = measure({tool(1),
                                        {INC_RAPID, vec3f{0, 0, 52}},
                                        {INC_RAPID, vec3f{0, 0, 2}},
                                        {INC_PLUNGE_RATE, 4.0F},
                                        {INC_PLUNGE, vec3f{0, 0, 0}},
                                        {INC_COMP_LEFT, vec3f{3, 4, 0}},
                                        {INC_FEED_RATE, 20.0F},
                                        {INC_LINE5, inc_point5{{3, -6, 0}, {0, 0, 1}}}});
    EXPECT_DOUBLE_EQ(op.path.length, 50 + 2 + 5 + 10);
    // Rapids go at 100. The compensated line comes before any feed rate record and so takes the
    // default of 10; the rate of 20 holds only from its record on.
    EXPECT_DOUBLE_EQ(op.path.time, 50.0 / 100 + 2.0 / 4 + 5.0 / 10 + 10.0 / 20);
    EXPECT_TRUE(op.compensated);
    EXPECT_THAT(op.box.min, near({0, -6, 0}));
    // The 52 shows that the end of the first rapid counts in the box, although that move has no
    // length.
    EXPECT_THAT(op.box.max, near({3, 4, 52}));
}

// An inch long in inches, then as long in millimetres: the sheet's header names the last.
TEST(PathparamsMeasure, TheTotalsOfTwoUnitsAreInOne) {
    console con(file_holding(""), file_holding(""), file_holding(""));
    // The position carries over the tool change as plain numbers: the last line runs from (1, 0,
    // 0) to (1, 0, 25.4), which is 25.4 mm. Converting that start to 25.4 would make the line
    // slanted and longer.
    input_file input(file_holding(toolpath_file({tool(1),
                                                 {INC_RAPID, vec3f{0, 0, 0}},
                                                 {INC_LINEAR, vec3f{1, 0, 0}},
                                                 tool(2, 0, inc_tool_change::metric_flag),
                                                 {INC_LINEAR, vec3f{1, 0, 25.4F}}})));
    ASSERT_TRUE(check_inc_header(input, con));
    inc_reader reader(input);
    const setup_job job =
        make_setup_job(scan_operations(reader, {.tool_change_time = 0}, {}, con), "job", {});
    // The tolerance is wider than elsewhere because 25.4F is a float and differs slightly from the
    // double 25.4.
    EXPECT_NEAR(job.path.length, 2 * 25.4, 1e-5);
    EXPECT_THAT(job.box.min, near({0, 0, 0}));
    EXPECT_THAT(job.box.max, near({25.4, 0, 25.4}, 1e-5));
}

TEST(PathparamsMeasure, AnArcReachesOnlyTheSidesThatItPasses) {
    // The arcs start at (3, 4) on a circle of radius 5 about the origin. Anticlockwise to (-4, 3)
    // is a quarter turn past (0, 5), so only the top grows beyond the end points. Clockwise to the
    // same end passes the other three extremes, and the largest y stays at the start's 4. An arc
    // that ends where it starts is a full circle, not an empty move.
    const struct {
        inc_code code;
        vec3f end;
        double sweep;
        vec3 min, max;
    } cases[] = {
        {INC_ARC_CCW, {-4, 3, 0}, pi / 2, {-4, 3, 0}, {3, 5, 0}},
        {INC_ARC_CW, {-4, 3, 0}, 1.5 * pi, {-5, -5, 0}, {5, 4, 0}},
        {INC_ARC_CW, {3, 4, 0}, two_pi, {-5, -5, 0}, {5, 5, 0}},
    };
    // The rows of the view matrix are the world directions of the view's x, y and z, and the last
    // triple is its origin. So x goes to world y, y to world z, and z to world x, moved by 10.
    const auto to_world = [](const vec3& p) { return vec3{p.z + 10, p.x, p.y}; };
    for (const auto& c : cases) {
        const records toolpath = {
            tool(1),
            {INC_CVIEW, affine_matrix{{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {10, 0, 0}}},
            {INC_RAPID, vec3f{3, 4, 0}},
            {c.code, inc_arc{{}, {0, 0, 1}, c.end, 5}}};
        const setup_operation op = measure(toolpath);
        EXPECT_NEAR(op.path.length, 5 * c.sweep, 1e-9);
        EXPECT_THAT(op.box.min, near(c.min));
        EXPECT_THAT(op.box.max, near(c.max));
        // Mapping just the two corners is enough here: the view swaps axes without reversing one,
        // so the smallest corner stays the smallest.
        EXPECT_THAT(measure(toolpath, true).box.min, near(to_world(c.min)));
        EXPECT_THAT(measure(toolpath, true).box.max, near(to_world(c.max)));
    }
}

TEST(PathparamsMeasure, HolesGoFromTheirTopToTheirBottomLevel) {
    using enum drill_cycle_kind;
    // Two holes 4 apart, each a stroke of 1 at a rate of 5; the tool comes down 1.75 at first.
    const struct {
        drill_cycle_kind kind;
        // A peck sets how much deeper each stroke goes, and the tool returns to the start height
        // in between. With 0.375 the stops are at 0.375, 0.75 and 1, so the extra travel is 2 *
        // (0.375 + 0.75). A peck of 2 exceeds the stroke and leaves one plain stroke.
        float peck;
        // The stroke down takes 1 / 5 = 0.2, and the other travel goes at the rapid rate of 100.
        // For the peck of 0.25 the length is 5, of which 4 are rapid: 0.2 + 0.04. A tap also comes
        // up at the feed, hence 0.4. Drill and tap add 0.5 without travel; a peck cycle does not.
        double length, time;  // of one hole
    } cases[] = {
        {drill, 0, 2, 0.2 + 0.01 + 0.5},
        {tap, 0, 2, 0.4 + 0.5},
        {peck, 0.25, 2 + 2 * (0.25 + 0.5 + 0.75), 0.2 + 0.04},
        {peck, 0.375, 2 + 2 * (0.375 + 0.75), 0.2 + 0.0325},
        {peck, 0.75, 2 + 2 * 0.75, 0.2 + 0.025},
        {peck, 2, 2, 0.2 + 0.01},
    };
    for (const auto& c : cases) {
        const setup_operation op =
            measure({tool(1),
                     {INC_DRILL_CYCLE, inc_drill_cycle{c.kind, 0.5, 5, 0, c.peck, 0, 0, 4, 0.25}},
                     {INC_HOLE, inc_hole{{0, 0, 2}, 1.25}},
                     {INC_HOLE, inc_hole{{4, 0, 2}, 1.25}}});
        // Both holes share 1.75 of descent, from 4 to 2.25, and 4 of travel across, together 5.75.
        // The tool therefore crosses at 2.25 and does not go back up to 4.
        EXPECT_NEAR(op.path.length, 5.75 + 2 * c.length, 1e-9);
        EXPECT_NEAR(op.path.time, 0.0575 + 2 * c.time, 1e-9);
        EXPECT_THAT(op.box.min, near({0, 0, 1.25}));
        EXPECT_THAT(op.box.max, near({4, 0, 4}));
    }
}

TEST(PathparamsMeasure, LatheTimesFollowTheSpindle) {
    constexpr std::uint16_t per_rev = inc_tool_change::feed_per_rev_flag;
    constexpr std::uint16_t css = per_rev | inc_tool_change::surface_speed_flag;
    // The line is 3 long at y = 2. For a lathe, y is the radius, so surface speed is worked out on
    // a diameter of 4.
    const inc_record line{INC_LINEAR, vec3f{3, 2, 0}};
    // Clockwise from (0, 2) to (2, 2) goes over the top through (1, 3), so the length is pi and
    // the mean radius is greater than 2.
    const inc_record bead{INC_ARC_CW, inc_arc{{1, 2, 0}, {0, 0, 1}, {2, 2, 0}, 1}};
    // Without the per-revolution flag the spindle speed has no part in the time. With it, the sign
    // of the speed is dropped, and a speed of 0 gives a time of 0 instead of a division by zero. A
    // surface speed of 300 feet is 300 * 12 inches a minute, about 286 revolutions on a
    // circumference of 4 * pi; in metric it is 300'000 mm.
    const struct {
        inc_record change, move;
        double time;
    } cases[] = {
        {tool(1, 500), line, 3 / 0.25},
        {tool(1, -500, per_rev), line, 3 / 0.25 / 500},
        {tool(1, 0, per_rev), line, 0},
        {tool(1, 300, css), line, 3 / 0.25 / (300 * 12 / (4 * pi))},
        {tool(1, 300, css | inc_tool_change::metric_flag), line, 3 / 0.25 / (300'000 / (4 * pi))},
        // The centroid of a half circle lies 2 / pi above its centre.
        {tool(1, 300, css), bead, pi / 0.25 / (300 * 12 / (two_pi * (2 + 2 / pi)))},
    };
    for (const auto& c : cases) {
        const records toolpath = {cutter(tool_kind::lathe),
                                  c.change,
                                  {INC_FEED_RATE, 0.25F},
                                  {INC_RAPID, vec3f{0, 2, 0}},
                                  c.move};
        EXPECT_NEAR(measure(toolpath).path.time, c.time, 1e-9);
    }
}

TEST(PathparamsKeys, TimesAreHoursMinutesAndSeconds) {
    // The argument is in minutes: 75.5 is one hour, 15 minutes and 30 seconds. Leading parts that
    // are zero become blanks, so the text stays eight wide until the hours need three digits.
    EXPECT_EQ(format_hms(75.5), " 1:15:30");
    EXPECT_EQ(format_hms(6000), "100:00:00");
    EXPECT_EQ(format_hms(2.25), "   02:15");
    EXPECT_EQ(format_hms(0.5), "      30");
}

class Pathparams : public testing::Test {
protected:
    // Each call replaces both files, so one test can run several toolpaths. The command holds the
    // options only; the name of the job is put behind them, without its extension.
    run_result run(const records& toolpath, const std::string& sheet,
                   arguments command = {"pathparams"}) {
        box.write("job.inc", toolpath_file(toolpath));
        box.write("quintor.set", sheet);
        command.emplace_back("job");
        return box.run(command);
    }

    // The values of the keys, each followed by '|' and without its padding.
    std::string values(const records& toolpath, const std::string& keys,
                       const arguments& command = {"pathparams"}) {
        std::istringstream names(keys);
        std::string sheet;
        // A field is as wide as its key and the blanks behind it, so 30 blanks leave room for long
        // values such as the tool's comment.
        for (std::string name; names >> name;) sheet += "*" + name + std::string(30, ' ') + "|";
        std::istringstream fields(run(toolpath, sheet, command).out);
        std::string text;
        for (std::string field; std::getline(fields, field, '|');) text.append(trim(field)) += '|';
        return text;
    }

    sandbox box;
};

TEST_F(Pathparams, KeysTellOfTheToolAndItsLibraryEntries) {
    box.copy_example("quintor.tol");
    box.copy_example("quintor.mat");
    // The speed prints without its sign, and the first of the two feed rates is the one shown. The
    // derived values follow from them: pi * 0.25 * 2000 / 12 = 130.90 for sfm, and 12 / (2000 * 2
    // flutes) = 0.0030 for chpl.
    const records mill = {
        cutter(tool_kind::mill, 2, 0.125, 0.125),
        {INC_TOOL_CHANGE,
         inc_tool_change{77, 0, 0, 4, 5, 6, 0, -2000, coolant_kind::on, {}, {}, 2 << 6}},
        {INC_FEED_RATE, 12.0F},
        {INC_FEED_RATE, 8.0F}};
    EXPECT_EQ(values(mill, "pnum mnum matdesc unit tnm tdm tlm cool view ccomp tc lb typ tdiam"),
              "77|2|Mild steel 1018|INCH|4|5|6|MIST|NO|N|TIP|2|BallEM|0.2500|");
    EXPECT_EQ(values(mill, "fdrt spd sfm chpl comment tmt tflut tchp tsr fht ht tur ICD"),
              "12.00ipm|2000 rpm|130.90|0.0030|1/4 ball end "
              "mill|Carbide|2|0.0010|0.1250|0.7500|2.5000|-|-|");
    // The option changes the surface speed to pi * 0.25 * 2000 / 1000 = 1.57, while the feed and
    // the unit still come from the toolpath.
    EXPECT_EQ(values(mill, "sfm fdrt unit", {"pathparams", "-m"}), "1.57|12.00ipm|INCH|");

    const records lathe = {
        {INC_LATHE_CUTTER,
         inc_lathe_cutter{0.03125, 0, 80, 0, inc_tool_flags::of(tool_kind::lathe, 0, false), 1}},
        {INC_CVIEW, affine_translation({0, 0, 1})},
        tool(1, 400, 3),
        {INC_FEED_RATE, 0.012F}};
    // At constant surface speed there is no value for sfm, and its key stays in the sheet as it
    // was written.
    EXPECT_EQ(
        values(lathe, "typ tc view fdrt spd sfm chpl tpang ornt tur ICD h_ang cl_an nsd fht"),
        "ODTurning|CEN|YES|0.012 ipr|400 css|*sfm|0.0080|80.0000|1|1|0.5000|5.0000|7.0000|4|-|");

    // A cutter behind its tool change belongs to the next one.
    EXPECT_EQ(values({tool(1), cutter(tool_kind::mill, 1)}, "mnum lb comment chpl tdiam"),
              "-|-|-|-|0.0000|");
}

TEST_F(Pathparams, FieldsKeepTheColumnsOfTheTemplate) {
    // The repeated change to tool 3 opens no second operation, so two operations of 30 seconds
    // make the total of 01:00.
    const run_result result = run({tool(3), tool(3), cutter(tool_kind::mill, 0, 0.1F), tool(1234)},
                                  "# begin lathe\n"
                                  "Recommended *xyz 5*\n"
                                  "*op *TNM|*tdiam      |*typ  |*ptime  |\r\n"
                                  "*op of *incfl     *tptime   |\n"
                                  "*tdiam",
                                  {"pathparams", "-t30"});
    EXPECT_EQ(result.status, 0);
    // An unknown key such as *xyz stays as text, and a line that starts with # is dropped without
    // opening a section. Numbers of tools and operations are set to the right, leaving the last
    // column blank where they can: "*TNM" gives "  3 ", but 1234 fills all four. The last template
    // line has no line end, so its two values run together.
    EXPECT_EQ(result.out,
              "Recommended *xyz 5*\n"
              "  1   3 |  0.0000    |EndM  |      30|\n"
              "  2 1234|  0.5000    |BULL  |      30|\n"
              "  2 of job.inc       01:00  |\n"
              "0.00000.5000");
    EXPECT_THAT(values({}, "op date"), testing::MatchesRegex("-\\|... ... .. ..:..:.. 2...\\|"));
}

TEST_F(Pathparams, SectionsShowTheOperationsOfTheirKind) {
    // The last section names no kind and so takes operations of both. The words are matched in
    // either case, and more words after END LATHE do no harm.
    const std::string sheet =
        "begin mill\nMill\n*tnm\nend mill\nbegin lathe\nLathe\n*tnm\nEND LATHE end\nbegin\n*op\n";
    const records mill = {cutter(tool_kind::drill), tool(7)};
    const records lathe = {cutter(tool_kind::lathe_drill), tool(8)};
    EXPECT_EQ(run(mill, sheet).out, "Mill\n  7 \n 1 \n");
    EXPECT_EQ(run(lathe, sheet).out, "Lathe\n  8 \n 1 \n");
    // The lathe tool comes first in the toolpath, yet Mill is printed first: the order of the
    // sections comes from the template, and operations are numbered by the toolpath.
    EXPECT_EQ(run({lathe[0], lathe[1], mill[0], mill[1]}, sheet).out,
              "Mill\n  7 \nLathe\n  8 \n 1 \n 2 \n");
}

TEST_F(Pathparams, SaysWhichValuesItReplaces) {
    const run_result result = run({tool(1),
                                   {INC_FEED_RATE, 0.0005F},
                                   {INC_HOLE, inc_hole{}},
                                   {INC_DRILL_CYCLE, inc_drill_cycle{drill_cycle_kind::peck}},
                                   {INC_PLUNGE_RATE, 0.0F},
                                   {INC_HOLE, inc_hole{}},
                                   {INC_CYCLE_OFF, std::monostate{}},
                                   {INC_PLUNGE, vec3f{0, 0, -1}},
                                   cutter(tool_kind::lathe),
                                   tool(2),
                                   {INC_PLUNGE_RATE, 0.0F}},
                                  "*tptime |");
    // The messages stand before the sheet's line, because the toolpath is scanned to its end
    // before the sheet is filled.
    EXPECT_EQ(result.out,
              "Feed Rate 0.000500 too small, setting to default 10.000000\n"
              "Hole record found without any drill information.\nSkipping hole.\n"
              "Drill plunge rate 0.000000 too small, setting to default 1.000000\n"
              "Plunge Rate 0.000000 too small, setting to default 0.051000\n"
              "   02:00|");
    // This plunge rate follows the lathe cutter and its tool change; its message goes to the error
    // stream and names a different default.
    EXPECT_THAT(result.err, EndsWith(" Actual value 0.000000, reset to 0.100000\n"));
}

TEST_F(Pathparams, FailsWithAReason) {
    const std::pair<std::string, const char*> cases[] = {
        {toolpath_file({{INC_RAPID, vec3f{}}}),
         "No tool information found before move.  Exiting.\n"},
        {toolpath_file({tool(1), {INC_FEED_RATE, NAN}}), "not finite"},
        {toolpath_file({tool(1)}, {.signature = 1}), "Bad format in inc file.\n"},
        {toolpath_file({tool(1)}) + "\1", "Incomplete record"},
    };
    // An empty template is enough to get past opening it, so the failures below come from the
    // toolpath.
    box.write("quintor.set", "");
    for (const auto& [bytes, message] : cases) {
        box.write("job.inc", bytes);
        const run_result result = box.run({"pathparams", "job"});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    EXPECT_THAT(box.run({"pathparams", "-w"}).err, HasSubstr("usage: pathparams"));

    std::filesystem::remove("quintor.set");
    box.write("job.inc", toolpath_file({}));
    const run_result result = box.run({"pathparams", "job"});
    EXPECT_EQ(result.status, 1);
    // Unlike the failures above, this message is expected on standard output.
    EXPECT_EQ(result.out,
              "Unable to open quintor.set file.  Exiting.: No such file or directory\n");
}

TEST_F(Pathparams, TheSampleTemplateFillsEveryField) {
    const run_result result =
        run({tool(1), {INC_RAPID, vec3f{}}, cutter(tool_kind::lathe), tool(2)},
            project_file("examples/quintor.set"));
    // A star left in the output would mean a key in the sample that the program does not know. The
    // tool without a cutter counts as milling, so both sections appear.
    EXPECT_THAT(result.out, testing::AllOf(HasSubstr("Milling"), HasSubstr("Turning"),
                                           HasSubstr("Total time"), Not(HasSubstr("*"))));
}

}  // namespace
}  // namespace quintor::test
