/*
 * Builds toolpaths in memory, runs cadlwrite on them in a sandbox and compares the LINE, ARC,
 * CIRCLE and VIEW statements it writes. The convert method joins the steps: it stores the records
 * as job.inc, runs the command, expects status 0 and returns job.cdl with its numbers shortened.
 * Runs that are meant to fail go to the sandbox directly, since convert would count their status
 * as a test failure.
 */
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

class Cadlwrite : public testing::Test {
protected:
    // Without the zeros that end a number, and without the sign of a zero.
    std::string convert(const std::vector<inc_record>& records, arguments command = {"cadlwrite"}) {
        box.write("job.inc", toolpath_file(records));
        command.emplace_back("job");
        const run_result result = box.run(command);
        EXPECT_EQ(result.status, 0) << result;
        std::string text = box.read("job.cdl");
        // The order matters: a negative zero must become "0" before ".000000" is cut, or "-0"
        // would remain. The five zeros go last and turn 0.500000 into 0.5.
        for (const auto& [from, to] :
             {std::pair{"-0.000000", "0"}, {".000000", ""}, {"00000", ""}}) {
            for (std::size_t at = 0; (at = text.find(from)) != std::string::npos;) {
                text.replace(at, std::string_view(from).size(), to);
            }
        }
        return text;
    }

    sandbox box;
};

TEST_F(Cadlwrite, WritesLinesButNoneAcrossAToolChange) {
    // The first rapid has no start point and so gives no line. The hole at 7,7,7 neither draws nor
    // moves the position: the next line starts at 1,0,0. With -s2 the axis 0,1,0 at 3,0,0 is drawn
    // with length 2, to 3,2,0.
    EXPECT_EQ(
        convert({{INC_RAPID, vec3f{0, 0, 1}},
                 {INC_RAPID, vec3f{0, 0, 0.5}},
                 {INC_COMP_RIGHT, vec3f{1, 0, 0}},
                 {INC_HOLE, inc_hole{{7, 7, 7}, 0}},
                 {INC_LINEAR, vec3f{2, 0, 0}},
                 {INC_TOOL_CHANGE, inc_tool_change{}},
                 {INC_LINE5, inc_point5{{3, 0, 0}, {0, 1, 0}}},
                 {INC_PLUNGE5, inc_point5{{4, 0, 0}, {0, 0, 1}}},
                 {INC_ROTARY, inc_rotary{.base_point = {0, 0, -1}, .axis_vector = {1, 0, 0}}}},
                {"cadlwrite", "-v", "-s2", "-n", "20"}),
        "LINE  0,0,1,0,0,0.5,2\n"
        "LINE  0,0,0.5,1,0,0,5\n"
        "LINE  1,0,0,2,0,0,1\n"
        "LINE  3,0,0,3,2,0,20\n"
        "LINE  3,0,0,4,0,0,1\n"
        "LINE  4,0,0,4,0,2,20\n"
        "LINE  0,0,-1,2,0,-1,4\n");
    EXPECT_THAT(box.read("job.cdl"),
                StartsWith("LINE  0.000000,0.000000,1.000000,0.000000,0.000000,0.500000,2\n"));
}

TEST_F(Cadlwrite, ArcsRunCounterClockwiseInAViewThatIsDefinedOnce) {
    const auto arc = [](inc_code code, float normal_z, vec3f end) {
        return inc_record{code, inc_arc{{1, 1, 3}, {0, 0, normal_z}, end, 1}};
    };
    // The two numbers behind the radius are the start and end angles, read counterclockwise. The
    // clockwise arc from 90 to 180 degrees is therefore written from 180 to 90, and the arc that
    // ends where it starts becomes a CIRCLE.
    EXPECT_EQ(convert({{INC_RAPID, vec3f{2, 1, 3}},
                       arc(INC_ARC_CCW, 1, {1, 2, 3}),
                       arc(INC_ARC_CW, 1, {0, 1, 3}),
                       arc(INC_ARC_CCW, -1, {1, 0, 3}),
                       arc(INC_ARC_CW, 1, {1, 0, 3})}),
              "VIEW 1,1,0,0,0,1,0,0,0,1\n"
              "ARC  1,1,3,1,0,90,1,5\n"
              "ARC  1,1,3,1,180,90,1,1\n"
              "ARC  1,1,3,1,270,180,1,5\n"
              "CIRCLE 1,1,3,1,1,1\n");
}

TEST_F(Cadlwrite, OtherPlanesTakeAStandardViewOrANewOne) {
    EXPECT_EQ(convert({{INC_RAPID, vec3f{5, 7, 0}},
                       {INC_ARC_CCW, inc_arc{{0, 7, 0}, {0, -1, 0}, {0, 7, 5}, 5}}}),
              "VIEW 2,1,0,0,0,0,-1,0,1,0\n"
              "ARC  0,0,-7,5,0,90,2,5\n");
    // The normal 0,3,4 gets a view of its own, with 0,0.6,0.8 in the third column, and the second
    // arc uses it again.
    EXPECT_EQ(convert({{INC_RAPID, vec3f{5, 0, 0}},
                       {INC_ARC_CW, inc_arc{{}, {0, 3, 4}, {0, 4, -3}, 5}},
                       {INC_ARC_CCW, inc_arc{{}, {0, 3, 4}, {-5, 0, 0}, 5}}}),
              "VIEW 9,1,0,0,0,0.8,0.6,0,-0.6,0.8\n"
              "ARC  0,0,0,5,90,0,9,5\n"
              "ARC  0,0,0,5,90,180,9,1\n");
}

// The planes lie 0.02 radian apart, and each comes again from behind, tilted by 0.004.
TEST_F(Cadlwrite, FindsTheViewOfANearlyParallelPlaneAmongMany) {
    std::vector<inc_record> records;
    for (const auto& [tilt, side] : {std::pair{0.0, 1.0}, {0.004, -1.0}, {-0.004, 1.0}}) {
        for (int i = 1; i <= 70; ++i) {
            const double angle = 0.02 * i + tilt;
            // This unit normal is square to 4,3,0 at any angle, so the start and end points lie in
            // all the planes. Seventy views numbered from 9 end at 78; a VIEW 79 would mean that a
            // tilted copy was not matched to its plane.
            const vec3 normal = {0.6 * std::sin(angle), -0.8 * std::sin(angle), std::cos(angle)};
            records.push_back({INC_RAPID, vec3f{4, 3, 0}});
            records.push_back(
                {INC_ARC_CCW, inc_arc{{}, vec3_to_vec3f(side * normal), {-4, -3, 0}, 5}});
        }
    }
    EXPECT_THAT(convert(records),
                testing::AllOf(HasSubstr("VIEW 78,"), testing::Not(HasSubstr("VIEW 79,"))));
}

TEST_F(Cadlwrite, WritesNoNumberThatIsNotFinite) {
    // The arc with an infinite normal and the line to an infinite X are the two records that the
    // message counts.
    box.write("job.inc", toolpath_file({{INC_RAPID, vec3f{1, 0, 0}},
                                        {INC_ARC_CW, inc_arc{{}, {0, 0, INFINITY}, {0, 1, 0}, 1}},
                                        {INC_LINEAR, vec3f{INFINITY, 0, 0}}}));
    const run_result result = box.run({"cadlwrite", "job", "out"});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("2 record(s) of job.inc could not be drawn.\n"));
    EXPECT_EQ(box.read("out.cdl"), "");

    EXPECT_THAT(box.run({"cadlwrite", "-l1", "job"}).err, HasSubstr("usage: cadlwrite"));
    EXPECT_THAT(box.run({"cadlwrite", "job", "job.inc"}).err, HasSubstr("It is the input file"));
}

}  // namespace
}  // namespace quintor::test
