/*
 * Feeds short APT texts to clload and compares the toolpath records, and where it matters the
 * printed warnings, with what each text should give. Most tests are tables of apt_case that go
 * through check, which calls load for the records and then looks at the output that load left in
 * result. Each run overwrites job.apt and job.inc in the sandbox of the fixture, which gtest
 * builds anew for each test. Texts that clload must refuse run the command directly, because load
 * expects status 0.
 */
#include <gtest/gtest.h>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

inc_record rapid(float x, float y, float z) { return {INC_RAPID, vec3f{x, y, z}}; }
inc_record line(float x, float y, float z) { return {INC_LINEAR, vec3f{x, y, z}}; }
inc_record bare(inc_code code) { return {code, std::monostate{}}; }
inc_record tool(const inc_tool_change& change) { return {INC_TOOL_CHANGE, change}; }
// Texts in a toolpath have an even number of bytes, so an odd one is expected with a zero behind
// it: "7" comes back as two bytes.
inc_record text(inc_code code, std::string bytes) {
    if (bytes.size() % 2 != 0) bytes += '\0';
    return {code, bytes};
}

// A case that leaves out printed expects empty standard output, so a warning that nobody listed
// fails the test.
struct apt_case {
    std::string apt;
    records expected;
    std::string printed;
};

class clload : public testing::Test {
protected:
    // Leaves the run in result, where check and the tests find its output until the next call
    // replaces it.
    records load(const std::string& apt, const std::string& option = "-v") {
        box.write("job.apt", apt);
        result = box.run({"clload", option, "job"});
        EXPECT_EQ(result.status, 0) << result;
        return read_toolpath(box.read("job.inc"));
    }

    void check(const std::vector<apt_case>& cases, const std::string& option = "-v") {
        for (const apt_case& c : cases) {
            // This must come before the look at result.out, because load is what fills result for
            // this case.
            EXPECT_EQ(load(c.apt, option), c.expected) << c.apt;
            EXPECT_EQ(result.out, c.printed) << c.apt;
        }
    }

    sandbox box;
    run_result result;
};

TEST_F(clload, reads_statements_numbers_and_continuations) {
    // Words may be cut short and blanks may separate numbers, but a line that begins with a blank
    // or a slash gives nothing. A coordinate that is left out keeps its last value, as in GOTO/4,$
    // at the end of the text. In the case with 499 blanks, 9 + 499 + 1 = 509 characters of the
    // line count, so 34 is read as 3.
    check({
        {"goto/1,2,3\r\nGOT 4 -.5e1 +6", {line(1, 2, 3), line(4, -5, 6)}},
        {"\n/GOTO/1,2,3\n GOTO/1,2,3\nEND\nFINI\nLINTOL/1\n", {}},
        {"GOTO/1,2,$ remark 9\n3\nGOTO/4,$", {line(1, 2, 3), line(4, 2, 3)}},
        {"GOTO/1,2,3,0,0,1\n", {line(1, 2, 3)}},
        {"GOTO/1,2,3-4,5,6-\n", {line(1, 2, 3), line(-4, 5, 6)}},
        {"GOTO/0X5,-,.,7\n", {line(0, 5, 7)}},
        {"GOTO/1,2," + std::string(499, ' ') + "34\n", {line(1, 2, 3)}},
        {"CYCLE/OFF $$ done\nGOTO/1,2,3\n", {bare(INC_CYCLE_OFF), line(1, 2, 3)}},
        {"STOP\nFEDRAT/MMPM,250\n", {bare(INC_END_OF_FILE), {INC_FEED_RATE, 250.0F}}},
        // A word that stands for a longer one, unless another word follows it ahead of the '/'.
        {"TOOL/8,OSETNO,9\nLOADTL/8\nRAPID\nTOOL PATH/FACE_40000,OSETNO,7\nLOADTL/2\nRAPID\n"
         "GOTO /1,2,3",
         {tool({.tool_number = 8, .length_offset = 9}),
          tool({.tool_number = 2, .length_offset = 9}), rapid(1, 2, 3)}},
    });
}

TEST_F(clload, passes_texts_through) {
    // The $ at the end of an INSERT belongs to its text and does not join the next line to it.
    check({{"INSERT/G4 $\nP1\nPPRINT/$5 each\nGOTO/1,2,3\n",
            {text(INC_INLINE, "G4 $"), text(INC_INLINE, "P1"), text(INC_COMMENT, "$5 each"),
             line(1, 2, 3)}}});
    // The text starts behind the first slash, wherever that stands: "PPRINT SEE A/B" gives "B".
    // With -s, FINI becomes a comment and the statements behind it are still read.
    check({{"PARTNO/7\nFINI\nLINTOL/1\nTOOL PATH/ROUGH,TOOL,MILL-20\nPPRINT SEE A/B\n",
            {text(INC_COMMENT, "7"), text(INC_COMMENT, "FINI"),
             text(INC_COMMENT, "ROUGH,TOOL,MILL-20"), text(INC_COMMENT, "B")}}},
          "-s");
}

TEST_F(clload, moves) {
    // RAPID holds for one move. CUTCOM/LEFT and RIGHT wait for the next move and give it their
    // code, while an OFF behind a move is written at once, where the tool stands. A circle about
    // -Z comes out clockwise about +Z, yet one about -Y keeps its normal. In the last case GOPARK
    // goes to the HOMEPT point until PARKPT sets one, and GOTO/0 takes its Y and Z from the last
    // GOTO, not from the rapids between.
    check({
        {"MODE/INCR\nGOTO/1\nGOTO/1\nMODE/ABSOL\nGOTO/7,8",
         {line(1, 0, 0), line(2, 0, 0), line(7, 8, 0)}},
        {"MOVE/YAXIS,2,$\nzaxis,3\nRAPID\nMOVE/XAXIS,1", {line(0, 2, 3), rapid(1, 2, 3)}},
        {"CUTCOM/OFF\nCUTCOM/LEFT\nGOTO/1,2,3\nRAPID\nGOTO/2\nGOTO/3\nCUTCOM/RIGHT\nGOTO/4\n"
         "CUTCOM/OFF\nGOTO/5",
         {{INC_COMP_LEFT, vec3f{1, 2, 3}},
          rapid(2, 2, 3),
          line(3, 2, 3),
          {INC_COMP_RIGHT, vec3f{4, 2, 3}},
          {INC_COMP_CANCEL, vec3f{4, 2, 3}},
          line(5, 2, 3)}},
        {"FROM/7,8,9\nGOTO/1,2,3\nGOHOME\nCUTCOM/OFF",
         {line(1, 2, 3), rapid(7, 8, 9), {INC_COMP_CANCEL, vec3f{7, 8, 9}}}},
        {"CIRCLE/1,0,0,0,0,-1,5\nGOTO/6,0,0\nGOTO/7",
         {{INC_ARC_CW, inc_arc{{1, 0, 0}, {0, 0, 1}, {6, 0, 0}, 5}}, line(7, 0, 0)}},
        {"MODE/CIRCUL\nCIRCLE/0,0,0,0,-1,0,5\nMOVE/0,0,5",
         {{INC_ARC_CCW, inc_arc{{}, {0, -1, 0}, {0, 0, 5}, 5}}}},
        {"CLEARP/2,0,0,3\nGOTO/1,1,1\nRETRCT\nRETRCT",
         {line(1, 1, 1), rapid(1, 1, 7), rapid(1, 1, 9)}},
        {"FROM/7,8,9\nGOTO/1,2,3\nGOHOME/ZAXIS\nGOPARK\nHOMEPT/XCOORD,4,ZCOORD,6\nGOPARK\n"
         "PARKPT/YAXIS,5\nGOPARK\nGOHOME\nGOTO/0",
         {line(1, 2, 3), rapid(1, 2, 9), rapid(0, 0, 0), rapid(4, 0, 6), rapid(0, 5, 0),
          rapid(4, 0, 6), line(0, 2, 3)}},
    });
}

TEST_F(clload, five_axis_moves) {
    const auto at = [](inc_code code, vec3f point, vec3f axis) {
        return inc_record{code, inc_point5{point, axis}};
    };
    // A FROM read under MULTAX keeps its axis for GOHOME, and MULTAX/OFF drops it. ROTATE puts the
    // angle into the axis vector: 30, then 20 after an INCR of 10 without a direction. An arc
    // cannot turn the axis, so the new axis follows as a move on the spot. Compensation is
    // accepted while the axis stays upright and brings the warning when it tilts.
    check({
        {"MULTAX\nFROM/1,2,3,0,1,0\nGOHOME\nMULTAX/OFF\nGOHOME",
         {at(INC_RAPID5, {1, 2, 3}, {0, 1, 0}), rapid(1, 2, 3)}},
        {"HOMEPT/XCOORD,4\nGOHOME/CAXIS\nROTATE/BAXIS,30,CCLW\nROTATE/BAXIS,INCR,10",
         {at(INC_RAPID5, {}, {0, 0, 1}), at(INC_RAPID5, {}, {0, 30, 0}),
          at(INC_RAPID5, {}, {0, 20, 0})}},
        {"MULTAX\nGOTO/1,0,0,0,0,1\nCIRCLE/0,0,0,0,0,1,1\nGOTO/0,1,0,1,0,0",
         {at(INC_LINE5, {1, 0, 0}, {0, 0, 1}),
          {INC_ARC_CCW, inc_arc{{}, {0, 0, 1}, {0, 1, 0}, 1}},
          at(INC_LINE5, {0, 1, 0}, {1, 0, 0})},
         "WARNING: Changing ijk in circular move not supported - Ignoring\n"},
        {"MULTAX\nCUTCOM/LEFT\nGOTO/1,0,0,0,0,1\nGOTO/2,0,0,0,1,0",
         {{INC_COMP_LEFT, vec3f{1, 0, 0}}, at(INC_LINE5, {2, 0, 0}, {0, 1, 0})},
         "WARNING: Cutter compensation in 5 axis move not supported - Ignoring\n"},
    });
}

TEST_F(clload, tool_changes) {
    // A loaded tool is written when a RAPID or a motion follows, so the feed in between comes out
    // ahead of it and the unused tool 6 leaves no record. The speed 300.9 CCLW is cut to whole
    // numbers and made negative, -300. SEQNO/OFF clears the number but keeps the increment of 5.
    check({
        {"LOADTL/5\nFEDRAT/10\nGOTO/1,2,3\nLOADTL/6",
         {{INC_FEED_RATE, 10.0F}, tool({.tool_number = 5}), line(1, 2, 3)}},
        {"LOAD/PALLET,1\nRAPID\nLOAD/TOOL,2\nMOVE/XAXIS,1",
         {tool({.tool_number = 2}), rapid(1, 0, 0)}},
        {"UNITS/MM\nSPINDL/CSS,300.9,CCLW\nCOOLNT/MIST\nSEQNO/10,INCR,5\nLOADTL/1,OSETNO,4\nRAPID\n"
         "UNITS/INCHES\nSPINDL/RPM,900,CLW\nCOOLNT/ON\nSEQNO/OFF\nLOADTL/2\nRAPID",
         {tool({.sequence_number = 10,
                .sequence_increment = 5,
                .tool_number = 1,
                .length_offset = 4,
                .spindle_speed = -300,
                .coolant = coolant_kind::mist,
                .units_flags = 6}),
          tool({.sequence_increment = 5,
                .tool_number = 2,
                .spindle_speed = 900,
                .coolant = coolant_kind::flood})}},
        {"TOOLNO/8,OSETNO,9\nSEQNO/CONST,1,20\nLOADTL/8\nRAPID",
         {tool({.sequence_number = 20,
                .sequence_increment = 1,
                .tool_number = 8,
                .length_offset = 9})}},
    });
}

// A SELECT behind a load and ahead of its first motion readies the next tool; it renames nothing.
TEST_F(clload, a_tool_selected_while_another_waits_to_move_is_the_next_one) {
    // Tool 14 stays 14 although 13 is selected before it moves. In the second text the tool
    // selected first is not loaded either, because LOADTL names another one.
    check({
        {"LOAD/TOOL,14\nSELECT/TOOL,13\nGOTO/1,2,3\nLOAD/TOOL,13\nSELECT/TOOL,15\nRAPID\n"
         "GOTO/4,5,6\nLOADTL/15\nselect/tool,17\nCYCLE/INIT\nRAPID\nLOADTL/17\nSELECT/TOOL,13\n"
         "GOTO/7",
         {tool({.tool_number = 14}), line(1, 2, 3), tool({.tool_number = 13}), rapid(4, 5, 6),
          tool({.tool_number = 15}), tool({.tool_number = 17}), rapid(7, 5, 6)}},
        {"SELECT/TOOL,7\nLOADTL/2\nGOTO/1,2,3", {tool({.tool_number = 2}), line(1, 2, 3)}},
    });
}

TEST_F(clload, circles_without_a_radius_have_the_one_on_which_they_start) {
    // The start 3,4,1 lies 5 from the centre 0,0,1, which gives the first radius. A stated 2.5 is
    // kept although that arc starts 5 away too, and a stated 0 counts as none.
    check({
        {"GOTO/3,4,1\nCIRCLE/0,0,1,0,0,-1\nGOTO/-3,4,1\nCIRCLE/0,0,1,0,0,1,2.5\nGOTO/0,5,1",
         {line(3, 4, 1),
          {INC_ARC_CW, inc_arc{{0, 0, 1}, {0, 0, 1}, {-3, 4, 1}, 5}},
          {INC_ARC_CCW, inc_arc{{0, 0, 1}, {0, 0, 1}, {0, 5, 1}, 2.5}}}},
        {"GOTO/0,0,2\nMODE/CIRCUL\nCIRCLE/0,0,0,0,-1,0,0\nMOVE/2,0,0",
         {line(0, 0, 2), {INC_ARC_CCW, inc_arc{{}, {0, -1, 0}, {2, 0, 0}, 2}}}},
        // A centre on the axis below the arc: the radius lies across the axis, not along it.
        {"GOTO/3,4,5\nCIRCLE/0,0,0,0,0,2\nGOTO/-3,4,5",
         {line(3, 4, 5), {INC_ARC_CCW, inc_arc{{}, {0, 0, 2}, {-3, 4, 5}, 5}}}},
    });
    // The same in a coordinate system turned a quarter about Z and moved 10 along X.
    check(
        {{"MCS/0,1,0, $\n-1,0,0, $\n0,0,1, $\n10,0,0\nGOTO/3,4,0\nCIRCLE/0,0,0,0,0,1\nGOTO/-4,3,0",
          {{INC_CVIEW, affine_identity()},
           line(6, 3, 0),
           {INC_ARC_CCW, inc_arc{{10, 0, 0}, {0, 0, 1}, {7, -4, 0}, 5}}}}},
        "-c");
}

TEST_F(clload, cycles) {
    // The level of FEDTO is not part of this record: it goes into bottom_z of each hole. RAPTO
    // fills plunge_clearance and RTRCTO fills between_holes.
    const inc_drill_cycle deep{.cycle = drill_cycle_kind::peck,
                               .dwell = 2,
                               .plunge_rate = 10,
                               .peck_increment = 0.25,
                               .between_holes = 3,
                               .plunge_clearance = 0.5};
    const inc_drill_cycle metric{
        .plunge_rate = 326.770115F, .between_holes = 25, .plunge_clearance = 3};
    check({
        {"CYCLE/DEEP,FEDTO,-1,$\nIPM,10,DWELL,2,$\nINCR,.25,RAPTO,.5,RTRCTO,3\nGOTO/1,1,0\n"
         "MULTAX\nGOTO/2,2,0,0,1,0\nCYCLE/OFF",
         {{INC_DRILL_CYCLE, deep},
          {INC_HOLE, inc_hole{{1, 1, 0}, -1}},
          {INC_HOLE5, inc_hole5{{2, 2, 0}, -1, {0, 1, 0}}},
          bare(INC_CYCLE_OFF)}},
        // A statement that names neither a kind nor a level starts no cycle and ends none.
        {"CYCLE/INIT\nCYCLE/DRILL,FEDTO,-7.85788,MMPM,326.770115,RAPTO,3.,RTRCTO,25.,DWELL,0\n"
         "GOTO/10,20,0\nCYCLE/CLEAR\nGOTO/11,20,0\nCYCLE/OFF\ncycle/clear\nGOTO/12,20,0",
         {{INC_DRILL_CYCLE, metric},
          {INC_HOLE, inc_hole{{10, 20, 0}, -7.85788F}},
          {INC_HOLE, inc_hole{{11, 20, 0}, -7.85788F}},
          bare(INC_CYCLE_OFF),
          line(12, 20, 0)}},
        // Without a level to drill to, only a cycle that has no hole is harmless.
        {"CYCLE/DRILL,3,5\nCYCLE/OFF\nGOTO/1,2,3",
         {{INC_DRILL_CYCLE, inc_drill_cycle{}}, bare(INC_CYCLE_OFF), line(1, 2, 3)}},
        // ON takes up the cycle that OFF ended.
        {"CYCLE/DRILL,FEDTO,-1,RTRCTO,2\nGOTO/1,1,0\nCYCLE/OFF\nGOTO/5,5,5\nCYCLE/ON\n"
         "GOTO/2,2,0\nCYCLE/ON\nCYCLE/OFF",
         {{INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 2}},
          {INC_HOLE, inc_hole{{1, 1, 0}, -1}},
          bare(INC_CYCLE_OFF),
          line(5, 5, 5),
          {INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 2}},
          {INC_HOLE, inc_hole{{2, 2, 0}, -1}},
          bare(INC_CYCLE_OFF)}},
    });

    // A tool change waits for its speed and coolant through the statements that start no cycle,
    // and the end of a cycle stays with the tool that drilled it.
    const inc_tool_change turning{
        .tool_number = 14, .spindle_speed = 2000, .coolant = coolant_kind::flood};
    // The end of the cycle is written ahead of tool 14, although that tool was loaded before it.
    // RAPID or the taken-up cycle then releases the change with the speed and coolant read
    // meanwhile.
    check({
        {"LOAD/TOOL,14\nCYCLE/INIT\nCYCLE/OFF\nSPINDL/RPM,2000\nCOOLNT/ON\nRAPID\nGOTO/1,2,3",
         {bare(INC_CYCLE_OFF), tool(turning), rapid(1, 2, 3)}},
        {"LOADTL/1\nCYCLE/DRILL,FEDTO,-1\nGOTO/1,1,0\nLOAD/TOOL,14\nCYCLE/OFF\nSPINDL/2000\n"
         "COOLNT/FLOOD\nCYCLE/ON\nGOTO/2,2,0",
         {tool({.tool_number = 1}),
          {INC_DRILL_CYCLE, inc_drill_cycle{}},
          {INC_HOLE, inc_hole{{1, 1, 0}, -1}},
          bare(INC_CYCLE_OFF),
          tool(turning),
          {INC_DRILL_CYCLE, inc_drill_cycle{}},
          {INC_HOLE, inc_hole{{2, 2, 0}, -1}}}},
    });

    // A custom cycle needs no FEDTO: it drills to the bottom of the cycle before.
    const std::vector<std::pair<std::string, int>> kinds = {
        {"DRILL,FEDTO,0", 0}, {"tap,fedto,0", 2},     {"REAM,FEDTO,0", 3},
        {"BORE,FEDTO,0", 4},  {"BBORE,FEDTO,0", 5},   {"BKBORE,FEDTO,0", 5},
        {"LTAP,FEDTO,0", 6},  {"CUSTM2,DWELL,1", 11}, {"FACE,FEDTO,0", 0}};
    // BBORE and BKBORE share kind 5, and FACE falls back to plain drilling. Each word gets a run
    // of its own, so no level from an earlier word can help CUSTM2; it passes because no hole
    // follows.
    for (const auto& [word, kind] : kinds) {
        const inc_drill_cycle expected{.cycle = static_cast<drill_cycle_kind>(kind)};
        check({{"CYCLE/" + word, {{INC_DRILL_CYCLE, expected}}}});
    }
}

TEST_F(clload, threads) {
    const records moves = {line(1, 2, 3), line(4, 5, 6), bare(INC_END_OF_ROW), bare(INC_CYCLE_OFF)};
    // The record holds other quantities than the text: TPI 8 is a pitch of 1/8 = 0.125, AT .25 is
    // a share of the depth, 0.25 x 0.5 = 0.125, and the full angle 60 is halved to 30.
    records whole = {tool({.tool_number = 1}),
                     {INC_THREAD, inc_thread{.thread_depth = 0.5,
                                             .first_pass_depth = 0.125,
                                             .min_cut_depth = 0.01F,
                                             .pitch = 0.125,
                                             .angle = 30,
                                             .spring_passes = 2}}};
    whole.insert(whole.end(), moves.begin(), moves.end());
    // A thread that cannot be described loses its INC_THREAD record, but its two points and the
    // end marks are still written.
    check({
        {"LOADTL/1\nTHREAD/AUTO,1,2,3,TO,4,5,6,$\nTPI,8,AT,.25,STEP,.01,TYPE,0,.5,60,$\nLAST,2",
         whole},
        {"THREAD/AUTO,1,2,3,TO,4,5,6", moves, "Type of thread not specified\n"},
        {"THREAD/1,2,3,TO,4,5,6,TYPE", moves, "G33 threading is not supported\n"},
        {"THREAD/1,2,3,TO,4,5,6", moves,
         "G33 threading is not supported\nType of thread not specified\n"},
    });
}

// With -c the points are taken into the world, and the view is the world's; without it they stay
// as they are, and so does the view.
TEST_F(clload, the_coordinate_system_is_applied_once_and_only_on_request) {
    // A quarter turn about Z, then 10 along X.
    const std::string apt =
        "MCS/0,1,0, $\n-1,0,0, $\n0,0,1, $\n10,0,0\n"
        "GOTO/1,2,3\nGOTO/2\nMODE/INCR\nGOTO/1\nCIRCLE/0,0,0,1,0,0,2\nGOTO/0,2,0";
    // Points are turned and moved: 1,2,3 becomes -2 + 10, 1, 3. The normal 1,0,0 is only turned,
    // to 0,1,0. The end of the circle is taken as an absolute point even under MODE/INCR.
    check({{apt,
            {{INC_CVIEW, affine_identity()},
             line(8, 1, 3),
             line(8, 2, 3),
             line(8, 3, 3),
             {INC_ARC_CCW, inc_arc{{10, 0, 0}, {0, 1, 0}, {8, 0, 0}, 2}}}}},
          "-c");
    check({{apt,
            {{INC_CVIEW, affine_identity()},
             line(1, 2, 3),
             line(2, 2, 3),
             line(3, 2, 3),
             {INC_ARC_CCW, inc_arc{{}, {1, 0, 0}, {0, 2, 0}, 2}}}}});
}

// The levels follow the shift along Z: FEDTO -1 becomes 4 and RTRCTO 2 becomes 7, while RAPTO
// stays 0.5 as it is a distance. The retract along the text's X runs along Y in the world.
TEST_F(clload, holes_retracts_and_threads_go_where_the_coordinate_system_takes_them) {
    // A quarter turn about Z, then 10 along X and 5 up.
    check(
        {{"MCS/0,1,0, $\n-1,0,0, $\n0,0,1, $\n10,0,5\n"
          "CYCLE/DRILL,FEDTO,-1,RAPTO,.5,RTRCTO,2\nGOTO/1,2,0\nCYCLE/OFF\nCLEARP/2,1,0,0\nRETRCT\n"
          "THREAD/AUTO,1,2,3,TO,4,5,6,TYPE,0,.5,60",
          {{INC_CVIEW, affine_identity()},
           {INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 7, .plunge_clearance = 0.5}},
           {INC_HOLE, inc_hole{{8, 1, 5}, 4}},
           bare(INC_CYCLE_OFF),
           rapid(8, 3, 5),
           {INC_THREAD, inc_thread{.thread_depth = 0.5, .angle = 30}},
           line(8, 1, 8),
           line(5, 4, 11),
           bare(INC_END_OF_ROW),
           bare(INC_CYCLE_OFF)}}},
        "-c");
}

TEST_F(clload, refuses_what_a_toolpath_cannot_hold) {
    // 1e39 is too big for a float and 1e999 even for a double. 40000 exceeds the 32767 of a signed
    // 16-bit speed, and 65537 would wrap to tool 1 if it were cut to 16 bits.
    const std::pair<std::string, std::string> cases[] = {
        {"GOTO/1e39", "a number is out of range"},
        {"GOTO/1e999", "a number is out of range"},
        {"SPINDL/40000", "a number is out of range"},
        {"LOADTL/65537", "a number is out of range"},
        // Depth and feed as plain numbers would drill every hole down to Z 0.
        {"CYCLE/DRILL, 3.000000, 5.000000\nGOTO/0,0,20", "CYCLE without FEDTO"},
        {"CYCLE/DEEP,RAPTO,.1,INCR,.2\nCYCLE/OFF\nCYCLE/ON\nGOTO/1,1,0", "CYCLE without FEDTO"},
        {"CYCLE/ON", "CYCLE/ON without a cycle to take up"},
    };
    for (const auto& [apt, reason] : cases) {
        box.write("job.apt", "RAPID\n" + apt);
        result = box.run({"clload", "job"});
        EXPECT_EQ(result.status, 1) << apt;
        EXPECT_THAT(result.err, EndsWith("Error in job.apt, line 2: " + reason + "\n"));
    }
}

TEST_F(clload, command_line_and_files) {
    box.write("QUINTOR.CFG", "APTPath in\nINCPath out\n");
    box.write("in/job.apt", "RAPID\n");
    // Makes the output directory exist before clload writes into it.
    box.write("out/keep", "");
    EXPECT_EQ(box.run({"clload", "job"}).status, 0);
    EXPECT_EQ(box.read("out/job.inc"), toolpath_file({}, {.author = " ", .title = " "}));

    // The last two commands name the input itself as output and a directory that does not exist.
    // The input must still hold its text afterwards.
    for (const arguments& command : std::vector<arguments>{{"clload"},
                                                           {"clload", "-c"},
                                                           {"clload", "-x", "job"},
                                                           {"clload", "none"},
                                                           {"clload", "job", "in/job.apt"},
                                                           {"clload", "job", "no/such"}}) {
        EXPECT_EQ(box.run(command).status, 1) << command.back();
    }
    EXPECT_EQ(box.read("in/job.apt"), "RAPID\n");
    // The limit stops the output partway, and a file that could not be written in full must fail
    // the run.
    EXPECT_EQ(box.run({"clload", "job"}, {.file_size_limit = 90}).status, 1);
}

TEST_F(clload, every_arc_of_the_example_starts_and_ends_on_its_circle) {
    vec3f position;
    int arcs = 0;
    for (const inc_record& record : load(project_file("examples/bracket.apt"))) {
        // Straight moves set the start of the next arc, and each arc hands on its own end point,
        // so arcs in a row are checked too.
        if (const auto* point = std::get_if<vec3f>(&record.payload)) position = *point;
        if (const auto* arc = std::get_if<inc_arc>(&record.payload)) {
            EXPECT_EQ(vec3f_distance(position, arc->centre), arc->radius);
            EXPECT_EQ(vec3f_distance(arc->end, arc->centre), arc->radius);
            position = arc->end;
            ++arcs;
        }
    }
    // Without the count, a text that gave no arcs at all would pass.
    EXPECT_EQ(arcs, 6);
}

}  // namespace
}  // namespace quintor::test
