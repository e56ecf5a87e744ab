/*
 * Turns toolpath records into APT text with clwrite and checks the text, then sends it back
 * through clload and checks that the same records return. The fixture's convert writes job.inc,
 * runs the command and returns job.apt; body adds the demand that the run succeeds and strips the
 * frame of the program. The round trips call one of them for the job.apt it leaves behind, which
 * clload then reads. For those, job_maker builds random jobs whose numbers survive the decimals of
 * the text, and comments are dropped from the result because clwrite adds PPRINT lines of its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

inc_record move(inc_code code, float x, float y = 0, float z = 0) { return {code, vec3f{x, y, z}}; }
inc_record bare(inc_code code) { return {code, std::monostate{}}; }
inc_record tool(const inc_tool_change& change) { return {INC_TOOL_CHANGE, change}; }

class clwrite : public testing::Test {
protected:
    // Does not check the status, so it serves failing runs too. When a run leaves no new output,
    // the text returned is that of the earlier run in the same test, which the test of damaged
    // input relies on.
    std::string convert(const std::string& bytes, const std::string& option = "-v") {
        box.write("job.inc", bytes);
        result = box.run({"clwrite", option, "job"});
        return box.read("job.apt");
    }

    // What stands between the first line and END.
    std::string body(const records& path, const std::string& option = "-v") {
        const std::string apt = convert(toolpath_file(path), option);
        EXPECT_EQ(result.status, 0) << result;
        EXPECT_THAT(apt, EndsWith("\nEND\nFINI\n"));
        return apt.substr(0, apt.rfind("END\nFINI")).substr(apt.find('\n') + 1);
    }

    sandbox box;
    run_result result;
};

TEST_F(clwrite, a_whole_program) {
    // The path has one record of nearly every kind, among them the unknown code 200, which must be
    // passed over without a trace or an error.
    const records path = {tool({.program_number = 7,
                                .tool_number = 3,
                                .dia_offset = 13,
                                .spindle_speed = -1200,
                                .coolant = coolant_kind::flood}),
                          {INC_CUTTER, inc_cutter{0.125, 0.25, 0.125, 0.135F, {1}, 0}},
                          {INC_FEED_RATE, 10.0F},
                          move(INC_RAPID, 1),
                          move(INC_LINEAR, 2),
                          move(INC_COMP_LEFT, 3),
                          move(INC_PLUNGE, 4),
                          {INC_ARC_CW, inc_arc{{4, 1, 0}, {0, 0, 1}, {5, 1, 0}, 1}},
                          move(INC_COMP_CANCEL, 6),
                          {static_cast<inc_code>(200), std::string("\1\1")},
                          {INC_COMMENT, std::string("a\nb")},
                          {INC_INLINE, std::string("M01")},
                          bare(INC_END_OF_FILE)};
    // The negative speed becomes CCLW, and the 0.25 of the cutter a diameter of 0.50000. The feed
    // is written when a cutting move needs it, behind the rapid that followed its record, and the
    // plunge gets its own feed before 10.00 returns. The clockwise arc is written with its normal
    // reversed, which is where the negative zeros come from. A line break inside a comment becomes
    // a blank, so that the rest cannot turn into a statement.
    EXPECT_EQ(convert(toolpath_file(path)), R"(PARTNO/7
PPRINT/Quintor material library number 0
PPRINT/Program units: INCH
SEQNO/OFF
LOADTL/3
SPINDL/RPM,1200,CCLW
COOLNT/FLOOD
PPRINT/Quintor tool library number undefined
CUTTER/0.50000,0.12500
PPRINT/Offset from surface:0.01000
PPRINT/Programmed to TIP of tool
MULTAX/OFF
RAPID
GOTO/1.00000,0.00000,0.00000
FEDRAT/IPM,10.00
GOTO/2.00000,0.00000,0.00000
CUTCOM/LEFT,13
GOTO/3.00000,0.00000,0.00000
FEDRAT/IPM,1.00
GOTO/4.00000,0.00000,0.00000
FEDRAT/IPM,10.00
CIRCLE/4.00000,1.00000,0.00000,-0.00000,-0.00000,-1.00000,1.00000
GOTO/5.00000,1.00000,0.00000
CUTCOM/OFF
GOTO/6.00000,0.00000,0.00000
PPRINT/a b
M01
END
FINI
)");
    // A missing tool library is reported on the error output but does not fail the run.
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.err, EndsWith("3.60\n\nError: Quintor tool library not found.\n"));
}

TEST_F(clwrite, tools_are_described_from_the_library_and_only_changes_are_repeated) {
    box.copy_example("quintor.tol");
    const inc_record mill{INC_CUTTER, inc_cutter{0, 0.25, 0.25, 0, {}, 1}};
    // Asks for number 99, which the copied library does not have. The cutter is then reported as
    // not found, and LOADTL/2 goes out without a LENGTH.
    const inc_record missing{INC_CUTTER, inc_cutter{0, 0.25, 0.25, 0, {}, 99}};
    const inc_record insert{INC_LATHE_CUTTER,
                            inc_lathe_cutter{.tool_flags = {0x20}, .tool_lib_number = 1}};
    // The second mill repeats the first and gives "Null CUTTER change", and the second tool 1
    // gives only its new speed, without another LOADTL. In the last tool, 5 << 6 puts 5 above the
    // lower six bits of units_flags, from where it is printed as the material library number.
    const std::string apt =
        body({mill, tool({.tool_number = 1, .length_offset = 2}), mill,
              tool({.tool_number = 1, .spindle_speed = 50, .units_flags = 2}), missing,
              tool({.tool_number = 2}), insert,
              tool({.tool_number = 3, .spindle_speed = 300, .units_flags = 5 << 6 | 6})});
    EXPECT_THAT(apt, HasSubstr("Description: 1/2 flat end mill\nPPRINT/Taper angle: 0.000000\n"
                               "PPRINT/Num flutes : 4\n"));
    EXPECT_THAT(apt, HasSubstr("LOADTL/1,LENGTH,3.00000,OSETNO,2\nCOOLNT/OFF\n"
                               "PPRINT/Null CUTTER change.\nSPINDL/RPM,50,CLW\n"
                               "PPRINT/Quintor tool library number 99\n"));
    EXPECT_THAT(apt, HasSubstr("PPRINT/Tool not found in Quintor tool library.\n"));
    EXPECT_THAT(apt, HasSubstr("LOADTL/2\n"));
    EXPECT_THAT(apt, EndsWith("Tip Radius : 0.031000\nPPRINT/Orientation: ODTurning\n"
                              "PPRINT/Material   : 1\nPPRINT/Quintor material library number 5\n"
                              "PPRINT/Program units: MILLIMETER\nUNITS/MM\n"
                              "LOADTL/3\nSPINDL/CSS,300,CLW\nCOOLNT/OFF\n"));
}

TEST_F(clwrite, each_level_of_a_cycle_has_its_statement) {
    const inc_drill_cycle peck{.cycle = drill_cycle_kind::peck,
                               .dwell = 1,
                               .plunge_rate = 5,
                               .peck_increment = 0.25,
                               .between_holes = 2,
                               .plunge_clearance = 0.5};
    // The second number is the bottom of the hole; its top stays at Z 0.
    const auto hole = [](float x, float z) { return inc_record{INC_HOLE, inc_hole{{x, 0, 0}, z}}; };
    const std::string rest = ",IPM,5.00,DWELL,1.00,INCR,0.25000,RAPTO,0.50000,RTRCTO,2.00000\n";
    const std::string upright = ",0.00000,0.00000,0.00000,0.00000,1.00000\n";
    // The level stands in the CYCLE statement, but in the toolpath it belongs to the hole. The two
    // holes down to -1 therefore share a statement, and the one down to -2 closes that cycle and
    // opens another. With -5 upright points carry the axis 0,0,1 as well.
    EXPECT_EQ(
        body({{INC_DRILL_CYCLE, peck}, hole(1, -1), hole(2, -1), hole(3, -2), bare(INC_CYCLE_OFF)},
             "-5"),
        "MULTAX/ON\nCYCLE/DEEP,FEDTO,-1.00000" + rest + "GOTO/1.00000" + upright + "GOTO/2.00000" +
            upright + "CYCLE/OFF\nCYCLE/DEEP,FEDTO,-2.00000" + rest + "GOTO/3.00000" + upright +
            "CYCLE/OFF\n");
}

TEST_F(clwrite, a_thread_without_pitch_or_depth_is_still_finite) {
    // TPI is 1 / pitch and AT is the first pass divided by the depth, and both divisors are 0
    // here. Zeros are written in place of the quotients, and the angle 30 is doubled to 60.
    EXPECT_EQ(body({{INC_THREAD, inc_thread{.angle = 30, .spring_passes = 2}},
                    move(INC_LINEAR, 1),
                    move(INC_LINEAR, 2),
                    bare(INC_END_OF_ROW),
                    bare(INC_CYCLE_OFF)}),
              "THREAD/ AUTO,1.00000,0.00000,0.00000,TO,2.00000,0.00000,0.00000,$\n"
              "        TPI,0.00000,AT,0.00000,STEP,0.00000,TYPE,0,0.00000,60.00000,$\n"
              "        LAST,2.00000\n\n");
}

TEST_F(clwrite, views_are_written_once_and_applied_on_request) {
    // A quarter turn about Z, then 10 along X.
    const inc_record view{INC_CVIEW,
                          affine_matrix{{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {10, 0, 0}}};
    const records path = {view, view, {INC_RAPID5, inc_point5{{1, 2, 3}, {0.6F, 0.8F, 0.5F}}}};
    // The view stands twice in the path. MULTAX/ON directly behind the first MCS shows that the
    // second was left out.
    EXPECT_THAT(body(path),
                StartsWith("MCS/0.00000000,1.00000000,0.00000000, $\n"
                           "-1.00000000,0.00000000,0.00000000, $\n"
                           "0.00000000,0.00000000,1.00000000, $\n"
                           "10.00000000,0.00000000,0.00000000\nMULTAX/ON\nRAPID\nGOTO/1.00000,"));
    // The points are taken into the world, and so the text's coordinate system is the world's.
    EXPECT_EQ(body(path, "-w"),
              "MCS/1.00000000,0.00000000,0.00000000, $\n0.00000000,1.00000000,0.00000000, $\n"
              "0.00000000,0.00000000,1.00000000, $\n0.00000000,0.00000000,0.00000000\n"
              "MULTAX/ON\nRAPID\nGOTO/8.00000,1.00000,3.00000,-0.80000,0.60000,0.50000\n");
}

// A point of the text lies at p x R + T of its MCS, and a point of a toolpath at p x R + T of its
// view: (1, 0, 1) in a quarter turn about Z moved 10 along X is (10, 1, 1), however it travels.
TEST_F(clwrite, a_point_stays_where_its_coordinate_system_puts_it) {
    const std::string turned = "MCS/0,1,0, $\n-1,0,0, $\n0,0,1, $\n10,0,0\n";
    box.write("text.apt", turned + "RAPID\nGOTO/1,0,1\n");
    ASSERT_EQ(box.run({"clload", "-c", "text", "job"}).status, 0);
    EXPECT_THAT(convert(box.read("job.inc"), "-w"), HasSubstr("\nGOTO/10.00000,1.00000,1.00000\n"));

    const inc_record view{INC_CVIEW,
                          affine_matrix{{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {10, 0, 0}}};
    // With -v the text keeps the turned MCS and clload -c applies it. With -w clwrite has applied
    // it already and writes an identity MCS, which clload -c can apply without moving the point
    // again.
    for (const std::string option : {"-v", "-w"}) {
        // Called for the job.apt it writes, which the next command reads; the returned text is not
        // needed.
        body({view, move(INC_RAPID, 1, 0, 1)}, option);
        ASSERT_EQ(box.run({"clload", "-c", "job", "back"}).status, 0);
        EXPECT_EQ(read_toolpath(box.read("back.inc")),
                  (records{{INC_CVIEW, affine_identity()}, move(INC_RAPID, 10, 1, 1)}))
            << option;
    }
}

// Compensation ends with a move: to where the tool stands when the text cancels it by itself.
TEST_F(clwrite, clload_gives_compensation_back_as_it_read_it) {
    // One round trip, from records to text and back. The comments are removed because they come
    // from the PPRINT lines that clwrite adds, and they would otherwise pile up from pass to pass.
    const auto pass = [this](const records& path) {
        body(path);
        EXPECT_EQ(box.run({"clload", "job", "back"}).status, 0);
        records back = read_toolpath(box.read("back.inc"));
        std::erase_if(back, [](const inc_record& record) { return record.code == INC_COMMENT; });
        return back;
    };
    const records start = {tool({.tool_number = 1}),
                           move(INC_RAPID, 0, 0, 1),
                           {INC_FEED_RATE, 2.0F},
                           move(INC_COMP_LEFT, 1)};
    // The form that all three jobs must settle in: a cancel where the tool stands, then a plain
    // move.
    records cancelled_in_place = start;
    cancelled_in_place.insert(cancelled_in_place.end(),
                              {move(INC_COMP_CANCEL, 1), move(INC_LINEAR, 2)});
    // The text says CUTCOM/OFF and then GOTO/2, which clload reads as a cancel at X 1 and a line
    // to X 2.
    records cancelled_on_a_move = start;
    cancelled_on_a_move.push_back(move(INC_COMP_CANCEL, 2));
    // Both points are 1.00000 in the text, and so where the tool stands.
    records cancelled_within_the_decimals = start;
    // Replaces the last record of start, the move that turns compensation on. Compared as floats,
    // 1.000004 and 1.000001 differ, and the cancel would come back as a move of its own.
    cancelled_within_the_decimals.back() = move(INC_COMP_LEFT, 1.000004F);
    cancelled_within_the_decimals.insert(cancelled_within_the_decimals.end(),
                                         {move(INC_COMP_CANCEL, 1.000001F), move(INC_LINEAR, 2)});
    for (const records& job :
         {cancelled_in_place, cancelled_on_a_move, cancelled_within_the_decimals}) {
        records path = job;
        // The first pass may change the job into the settled form; the next two show that it then
        // stays the same.
        for (int i = 1; i <= 3; ++i) {
            path = pass(path);
            EXPECT_EQ(path, cancelled_in_place) << "pass " << i;
        }
    }
}

TEST_F(clwrite, holes_levels_and_threads_follow_the_view_into_the_world) {
    // A quarter turn about Z, then 10 along X and 5 up.
    const inc_record view{INC_CVIEW,
                          affine_matrix{{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {10, 0, 5}}};
    // The hole 1,2,0 goes to 8,1,5. Its bottom rises from -1 to 4 and the retract level from 2 to
    // 7 with the shift of 5, while RAPTO is a distance and stays 0.5.
    const std::string apt =
        body({view,
              {INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 2, .plunge_clearance = 0.5}},
              {INC_HOLE, inc_hole{{1, 2, 0}, -1}},
              bare(INC_CYCLE_OFF),
              {INC_THREAD, inc_thread{}},
              move(INC_LINEAR, 1, 2, 3),
              move(INC_LINEAR, 4, 5, 6),
              bare(INC_END_OF_ROW)},
             "-w");
    EXPECT_THAT(apt, HasSubstr("CYCLE/DRILL,FEDTO,4.00000,IPM,0.00,RAPTO,0.50000,RTRCTO,7.00000\n"
                               "GOTO/8.00000,1.00000,5.00000\nCYCLE/OFF\n"));
    EXPECT_THAT(apt,
                HasSubstr("THREAD/ AUTO,8.00000,1.00000,8.00000,TO,5.00000,4.00000,11.00000,"));
}

TEST_F(clwrite, damaged_input_and_failed_output_fail_the_run) {
    const std::string whole = toolpath_file({move(INC_RAPID, 1), move(INC_RAPID, 2)});
    // One byte short, the second move is incomplete. The first is still written and the program is
    // closed with END and FINI, but the status tells that something was lost.
    EXPECT_THAT(convert(whole.substr(0, whole.size() - 1)),
                EndsWith("GOTO/1.00000,0.00000,0.00000\nEND\nFINI\n"));
    EXPECT_EQ(result.status, 1);

    // A file of version 300 is converted as well as reported, and its text is the one that the
    // next runs must leave alone.
    const std::string earlier = convert(toolpath_file({move(INC_RAPID, 2)}, {.version = 300}));
    EXPECT_THAT(earlier, HasSubstr("GOTO/2"));
    EXPECT_THAT(result.err, HasSubstr("OLD version of INC file.\n"));
    EXPECT_EQ(result.status, 1);

    // A run that stops leaves the earlier file of its output's name.
    EXPECT_EQ(convert(toolpath_file({move(INC_RAPID, 1, std::numeric_limits<float>::infinity())})),
              earlier);
    EXPECT_EQ(result.status, 1);

    // A kind of cycle that no statement names, whose holes would be plain moves.
    EXPECT_EQ(convert(toolpath_file(
                  {{INC_DRILL_CYCLE, inc_drill_cycle{.cycle = static_cast<drill_cycle_kind>(7)}},
                   {INC_HOLE, inc_hole{{1, 2, 0}, -1}}})),
              earlier);
    EXPECT_THAT(result.err,
                EndsWith("Error writing job.apt: a drill cycle of the unknown kind 7\n"));
    EXPECT_EQ(result.status, 1);

    // Puts a good toolpath back, so that the failures from here on come from the size limit and
    // the command lines, not from the input.
    box.write("job.inc", whole);
    EXPECT_EQ(box.run({"clwrite", "job"}, {.file_size_limit = 90}).status, 1);
    for (const arguments& command : std::vector<arguments>{{"clwrite"},
                                                           {"clwrite", "-x", "job"},
                                                           {"clwrite", "none"},
                                                           {"clwrite", "job", "job.inc"}}) {
        EXPECT_EQ(box.run(command).status, 1) << command.back();
    }
    // The last command named job.inc as its output too, and must not have touched it.
    EXPECT_EQ(box.read("job.inc"), whole);
}

// Jobs of what APT can say, on a grid that its decimals hold exactly, so that they must come back
// record for record.
class job_maker {
public:
    // The seed fixes the job, so the number printed by a failing run is enough to build the same
    // job again.
    explicit job_maker(unsigned seed) : random_(seed) {}

    records make() {
        // The tool numbers rise, so no change repeats the one before it; a repeated one would be
        // shortened in the text and could not come back whole.
        for (std::int16_t number = 1; number <= 5; ++number) {
            add(tool({.sequence_number = 10,
                      .sequence_increment = 5,
                      .tool_number = number,
                      .length_offset = pick(0, 2),
                      .spindle_speed = static_cast<std::int16_t>(pick(1, 9000) * sign()),
                      .coolant = static_cast<coolant_kind>(pick(0, 2)),
                      .units_flags = static_cast<std::uint16_t>(metric() | surface_speed())}));
            if (pick(0, 1) == 0) add_thread();
            // The rapid makes clload write the tool change before it meets the feed; without it
            // the feed record would come back ahead of the tool.
            add({INC_RAPID, point()});
            // Differs from tool to tool and is exact in two decimals, 2.25 up to 11.25. The linear
            // move must follow directly, because clwrite writes a feed with the next cutting move.
            add({INC_FEED_RATE, 2.25F * static_cast<float>(number)});
            add({INC_LINEAR, point()});
            for (int i = 0; i < 20; ++i) add_move();
            add_cycle();
        }
        return path_;
    }

private:
    // Both ends are included, so pick(0, 1) is the toss of a coin.
    std::int16_t pick(int low, int high) {
        return static_cast<std::int16_t>(std::uniform_int_distribution(low, high)(random_));
    }
    // Gives -1 or 1. The speeds it multiplies start at 1, as the direction of a zero would be
    // lost.
    int sign() { return 2 * pick(0, 1) - 1; }
    int metric() { return pick(0, 1) * inc_tool_change::metric_flag; }
    int surface_speed() { return pick(0, 1) * inc_tool_change::surface_speed_flag; }
    // Multiples of 1/32 from -100 to 100. The step 0.03125 has five decimals, so the text holds
    // each value exactly.
    float length() { return static_cast<float>(pick(-3200, 3200)) / 32; }
    vec3f point() { return {length(), length(), length()}; }
    void add(const inc_record& record) { path_.push_back(record); }

    // The arcs take unrelated points and a fixed radius, and the axes are not brought to length 1.
    // Both programs must pass such values on as they are, without correcting the geometry.
    void add_move() {
        const inc_code sense = pick(0, 1) == 0 ? INC_ARC_CW : INC_ARC_CCW;
        switch (pick(0, 5)) {
            case 0: return add({INC_RAPID, point()});
            case 1: return add({INC_LINEAR, point()});
            case 2: return add({sense, inc_arc{point(), {0, 0, 1}, point(), 1.5}});
            case 3: return add({INC_RAPID5, inc_point5{point(), point()}});
            case 4: return add({INC_LINE5, inc_point5{point(), point()}});
            default:
                add({pick(0, 1) == 0 ? INC_COMP_LEFT : INC_COMP_RIGHT, point()});
                add({INC_RAPID, point()});
        }
    }

    void add_cycle() {
        // Stays within the kinds 0 to 6, as clwrite refuses 7. The peck increment is set for
        // pecking alone, since a plain cycle is written without INCR and would lose it.
        const auto kind = static_cast<drill_cycle_kind>(pick(0, 6));
        add({INC_DRILL_CYCLE,
             inc_drill_cycle{.cycle = kind,
                             .dwell = 0.25F * static_cast<float>(pick(0, 3)),
                             .plunge_rate = 4.5,
                             .peck_increment = kind == drill_cycle_kind::peck ? length() : 0,
                             .between_holes = length(),
                             .plunge_clearance = length()}});
        // Both holes share the level; a second one would split the cycle in the text and bring
        // back extra records.
        const float level = length();
        add({INC_HOLE, inc_hole{point(), level}});
        add({INC_HOLE5, inc_hole5{point(), level, point()}});
        add(bare(INC_CYCLE_OFF));
    }

    // Only ahead of the first cycle: behind one, the end of a thread is written as CYCLE/OFF too.
    void add_thread() {
        // At this point the first tool change may be the only record, so a thread can appear in
        // the first of the five rounds and in no other.
        if (path_.size() > 1) return;
        // The values stay exact in the form of the text: the pitch 0.0625 is 16 threads per inch,
        // the first pass is 0.125 / 0.5 = 0.25 of the depth, and the angle 29 is written as 58.
        add({INC_THREAD, inc_thread{.thread_depth = 0.5,
                                    .first_pass_depth = 0.125,
                                    .min_cut_depth = length(),
                                    .pitch = 0.0625,
                                    .angle = 29,
                                    .spring_passes = pick(0, 4)}});
        add({INC_LINEAR, point()});
        add({INC_LINEAR, point()});
        add(bare(INC_END_OF_ROW));
        add(bare(INC_CYCLE_OFF));
    }

    std::mt19937 random_;
    records path_;
};

TEST_F(clwrite, clload_gives_random_jobs_back) {
    for (unsigned seed = 0; seed < 20; ++seed) {
        const records job = job_maker(seed).make();
        body(job);
        ASSERT_EQ(box.run({"clload", "job", "back"}).status, 0);
        records back = read_toolpath(box.read("back.inc"));
        std::erase_if(back, [](const inc_record& record) { return record.code == INC_COMMENT; });
        // Compares the records exactly, down to the bits that the grid of job_maker preserves, and
        // stops at the first seed that fails.
        ASSERT_EQ(back, job) << "seed " << seed;
    }
}

// The holes of a cycle wrapped about the X axis through (0, 0, -4): radial, and of depth 0.25 each.
TEST_F(clwrite, clload_gives_a_wrapped_metric_cycle_back) {
    records job = {tool({.tool_number = 1, .units_flags = inc_tool_change::metric_flag})};
    std::vector<inc_hole5> holes;
    for (const drill_cycle_kind kind : {drill_cycle_kind::peck, drill_cycle_kind::custom2}) {
        job.push_back({INC_DRILL_CYCLE, inc_drill_cycle{.cycle = kind}});
        for (const double angle : {0.0, 0.5, 1.5708}) {
            const vec3f axis = vec3_to_vec3f({0, std::sin(angle), std::cos(angle)});
            // Places the top 5 out from the X axis of the wrap along the tool axis, so angle 0
            // gives 1,0,1 and the quarter turn comes down to about Z -4.
            const vec3f top = vec3_to_vec3f(vec3{1, 0, -4} + 5 * vec3f_to_vec3(axis));
            // The bottom is given as a Z below the top even for a tilted tool, so the holes have
            // different bottoms but the same difference of 0.25.
            holes.push_back({top, top.z - 0.25F, axis});
            job.push_back({INC_HOLE5, holes.back()});
        }
        job.push_back(bare(INC_CYCLE_OFF));
    }
    body(job);
    ASSERT_EQ(box.run({"clload", "job", "back"}).status, 0);
    const records back = read_toolpath(box.read("back.inc"));
    std::vector<inc_hole5> holes_back;
    for (const inc_record& record : back) {
        if (record.code == INC_HOLE5) holes_back.push_back(record.as<inc_hole5>());
        if (record.code == INC_TOOL_CHANGE) {
            EXPECT_EQ(record.as<inc_tool_change>().units_flags, inc_tool_change::metric_flag);
        }
    }
    // Stops here if a hole was lost or added, as the loop below reads both lists by the same
    // index.
    ASSERT_EQ(holes_back.size(), holes.size());
    // Sines and cosines do not fit the decimals of the text, so these values are compared within
    // 1e-5. The depth is checked as a difference, because that is what the holes have in common.
    for (std::size_t i = 0; i < holes.size(); ++i) {
        EXPECT_THAT(holes_back[i].position, near(vec3f_to_vec3(holes[i].position), 1e-5)) << i;
        EXPECT_THAT(holes_back[i].axis, near(vec3f_to_vec3(holes[i].axis), 1e-5)) << i;
        EXPECT_NEAR(holes_back[i].position.z - holes_back[i].bottom_z, 0.25, 1e-5) << i;
    }
}

}  // namespace
}  // namespace quintor::test
