/*
 * Drives pathmove through its dialogue: a string of answers goes to its standard input, and the
 * toolpath it writes is compared with numbers worked out by hand. `run` gives the bare result for
 * tests of failures, while `moved` adds the output name in front and the exit choice behind, so
 * its answers start at the menu and end without a final Enter. The tests go from single points
 * through arcs, holes, views and wrapping to refusals, file handling and a real terminal.
 */
#include <algorithm>
#include <csignal>

#include "platform/overloaded.h"
#include "support/matchers.h"
#include "support/random_toolpath.h"
#include "support/sandbox.h"
#include "support/terminal_session.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

class Pathmove : public testing::Test {
protected:
    // In `answers`, a comma stands for Enter.
    run_result run(const records& toolpath, std::string answers) {
        box.write("in.inc", toolpath_file(toolpath));
        std::ranges::replace(answers, ',', '\n');
        // The limit makes a run that writes too much fail, which one of the tests below relies on.
        return box.run({"pathmove", "in"}, {.input = answers, .file_size_limit = 100'000});
    }

    records moved(const records& toolpath, const std::string& answers) {
        // The comma in front of the 0 ends the last answer, so answers that end in a comma leave
        // one more prompt at its default. The result is written on exit, and without the 0 there
        // would be no out.inc to read.
        const run_result result = run(toolpath, "out," + answers + ",0,");
        EXPECT_EQ(result.status, 0) << result;
        return read_toolpath(box.read("out.inc"));
    }

    sandbox box;
    const records point = {{INC_RAPID, vec3f{1, 2, 3}}};
};

TEST_F(Pathmove, EachDialogueMovesAPointWhereItShould) {
    // An empty answer takes the default, such as 90 degrees in the second case: (1, 2) turned
    // about (1, 1) gives (0, 1). Choices out of range, like view 9, scaling 7 or menu entry 12,
    // are asked again. In an array, Y runs fastest. In the last case the x is not accepted, so the
    // two backspaces erase 1 and 2 and the number is 3: 1 + 3 = 4, then mirrored to -4.
    const std::pair<const char*, std::vector<vec3>> cases[] = {
        {"1,10,,-0.5", {{11, 2, 2.5}}},
        {"2,,,1,1,,", {{0, 1, 3}}},
        {"2,90,0,9,5,,,,n", {{1, -3, 2}}},  // view 5 looks along X
        {"2,180,,,,,x,y,4,,", {{-7, 2, 3}}},
        {"3,7,1,2,1,1,1", {{1, 3, 5}}},
        {"3,2,2,3,4,,,,", {{2, 6, 12}}},
        {"4,1", {{1, 2, -3}}},
        {"4,0,,", {{-1, 2, 3}}},  // back at the menu, the last choice is the default
        {"4,3", {{1, -2, 3}}},
        {"4,4,,1,0,0,2,1,0", {{3, 0, 3}}},
        {"4,4,2,0,1,0,1,1,0", {{1, 2, -1}}},  // Y in view 2 is the world's Z
        {"5,,,,10,20", {{1, 2, 3}, {1, 22, 3}, {11, 2, 3}, {11, 22, 3}}},
        {"5,1,2,2,,", {{1, 2, 3}, {1, 2, 4}}},
        {"6,3,,,,,,", {{1, 2, 3}, {-2, 1, 3}, {-1, -2, 3}}},
        {"12,1,1x2\b\b3 ,,,4,2", {{-4, 2, 3}}},
    };
    for (const auto& [answers, points] : cases) {
        SCOPED_TRACE(answers);
        const records result = moved(point, answers);
        ASSERT_EQ(result.size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_THAT(result[i].as<vec3f>(), near(points[i], 1e-6));
        }
    }
}

// The numbers of a record that a transformation may change.
std::vector<vec3f> geometry_of(const inc_record& record) {
    using list = std::vector<vec3f>;
    // Single numbers are put into a vector of their own, so one comparison serves for all. Records
    // without geometry give an empty list, which tells the caller to expect them unchanged.
    return std::visit(
        overloaded{[](const vec3f& p) { return list{p}; },
                   [](const inc_arc& a) {
                       return list{a.centre, a.normal, a.end, {a.radius}};
                   },
                   [](const inc_hole& h) {
                       return list{h.position, {h.bottom_z}};
                   },
                   [](const inc_hole5& h) {
                       return list{h.position, {h.bottom_z}, h.axis};
                   },
                   [](const inc_point5& p) {
                       return list{p.point, p.axis};
                   },
                   [](const inc_drill_cycle& c) {
                       return list{{c.between_holes, c.plunge_clearance}};
                   },
                   [](const inc_rotary& r) {
                       return list{vec3_to_vec3f(r.base_point), vec3_to_vec3f(r.axis_vector)};
                   },
                   [](const auto& /*other*/) { return list{}; }},
        record.payload);
}

TEST_F(Pathmove, ATransformationAndItsInverseChangeNothing) {
    // A metric job with five-axis holes, and a cycle wrapped about the X axis.
    records cycle = {
        {INC_TOOL_CHANGE, inc_tool_change{.units_flags = inc_tool_change::metric_flag}},
        {INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 1, .plunge_clearance = 2}}};
    for (const float y : {0.0F, 3.0F, 7.0F}) cycle.push_back({INC_HOLE, inc_hole{{1, y, 0}, -1}});
    cycle.push_back({INC_CYCLE_OFF, std::monostate{}});
    // Lays z = 0 on a cylinder of radius 5 about the line y = 0, z = -4, which turns the holes
    // into five-axis holes and adds a rotary axis to the job.
    const records wrapped = moved(cycle, "8,y,0,0,-4,-1,0,5,0,90,0.001");

    unsigned seed = 0;
    // The second half of each string undoes the first: opposite shifts and angles, scales whose
    // product is -4 * -0.25 = 1, and mirrors applied twice.
    for (const char* there_and_back :
         {"1,1.5,-2,3,1,-1.5,2,-3", "2,33,,1,2,3,,2,-33,,1,2,3,", "2,90,2,1,2,3,,2,-90,2,1,2,3,",
          "2,70,7,1,2,3,,2,-70,7,1,2,3,", "3,1,-4,1,2,3,3,1,-0.25,1,2,3", "4,1,4,1",
          "4,4,8,1,2,3,4,6,3,4,4,8,1,2,3,4,6,3"}) {
        SCOPED_TRACE(there_and_back);
        for (const records& job :
             {random_toolpath(++seed, {.metric = true, .five_axis_holes = true}).records,
              wrapped}) {
            const records result = moved(job, there_and_back);
            ASSERT_EQ(result.size(), job.size());
            for (std::size_t i = 0; i < job.size(); ++i) {
                ASSERT_EQ(result[i].code, job[i].code);
                const auto before = geometry_of(job[i]);
                const auto after = geometry_of(result[i]);
                // A record without listed geometry has to be the same in full.
                if (before.empty()) {
                    ASSERT_EQ(result[i], job[i]);
                }
                // Both lists are equally long, as the codes were found equal above.
                for (std::size_t k = 0; k < before.size(); ++k) {
                    ASSERT_THAT(after[k], near(vec3f_to_vec3(before[k]), 1e-4)) << job[i];
                }
            }
        }
    }
}

TEST_F(Pathmove, HolesKeepTheirDepthAndScaleWithThePart) {
    // A cycle that retracts to a level and rapids to a distance above each hole, and one hole.
    const auto drilling = [](float retract, float clearance, float top, float bottom) {
        return records{{INC_DRILL_CYCLE,
                        inc_drill_cycle{.between_holes = retract, .plunge_clearance = clearance}},
                       {INC_HOLE, inc_hole{{0, 0, top}, bottom}},
                       {INC_HOLE5, inc_hole5{{0, 0, top}, bottom, {0, 0, 1}}}};
    };
    const records job = drilling(2, 0.5, 1, -1);
    EXPECT_EQ(moved(job, "1,,,5"), drilling(7, 0.5, 6, 4));
    EXPECT_EQ(moved(job, "3,1,3,,,"), drilling(6, 1.5, 3, -3));
    EXPECT_EQ(moved(job, "3,2,1,1,3,,,,"), drilling(6, 1.5, 3, -3));
    // The copy stands 1 higher, so it needs a cycle of its own with the level at 3.
    records stacked = job;
    for (const inc_record& record : drilling(3, 0.5, 2, 0)) stacked.push_back(record);
    EXPECT_EQ(moved(job, "5,1,2,2,,"), stacked);  // Y in view 2 is the world's Z

    // A tilted hole keeps its depth; the levels of its cycle cannot tilt with it.
    const records tilted = moved(job, "2,90,5,,,,");
    EXPECT_EQ(tilted.at(0), job.at(0));
    const inc_hole5 hole = tilted.at(2).as<inc_hole5>();
    EXPECT_THAT(hole.axis, near({0, -1, 0}));
    // The difference in z stands for the depth, 1 - -1 = 2, even though the axis now points along
    // -Y.
    EXPECT_NEAR(hole.position.z - hole.bottom_z, 2, 1e-6);
}

TEST_F(Pathmove, ReflectionsTurnArcsAndCompensationAround) {
    const records path = {{INC_COMP_LEFT, vec3f{2, 0, 0}},
                          {INC_ARC_CW, inc_arc{{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, 1}}};
    // Mirroring X turns the path over as seen from above, so left becomes right and clockwise
    // becomes counterclockwise, about the same normal.
    EXPECT_EQ(moved(path, "4,2"),
              (records{{INC_COMP_RIGHT, vec3f{-2, 0, 0}},
                       {INC_ARC_CCW, inc_arc{{-1, 0, 0}, {0, 0, 1}, {-1, 1, 0}, 1}}}));
    // A negative scale in all three axes is a half turn when seen from above, so side and
    // direction stay. The radius takes the size of the factor, not its sign.
    EXPECT_EQ(moved(path, "3,1,-2,,,"),
              (records{{INC_COMP_LEFT, vec3f{-4, 0, 0}},
                       {INC_ARC_CW, inc_arc{{-2, 0, 0}, {0, 0, 1}, {-2, -2, 0}, 2}}}));
    // With only X negative this is a mirror again, and the side changes.
    EXPECT_EQ(moved(path, "3,2,-1,1,1,,,,").at(0).code, INC_COMP_RIGHT);

    // Upside down, the path seen from above is the same, and so is the side of the cutter.
    for (const char* horizontal_plane : {"4,1", "4,4,2,0,1,0,1,1,0"}) {
        SCOPED_TRACE(horizontal_plane);
        const records result = moved(path, horizontal_plane);
        EXPECT_EQ(result.at(0).code, INC_COMP_LEFT);
        const inc_arc arc = result.at(1).as<inc_arc>();
        // Clockwise about +Z is the same motion as counterclockwise about -Z, so code and normal
        // have to change together.
        EXPECT_EQ(result.at(1).code, INC_ARC_CCW);
        EXPECT_THAT(arc.normal, near({0, 0, -1}));
    }
    EXPECT_EQ(moved(path, "4,4,,0,0,0,1,1,0").at(0).code, INC_COMP_RIGHT);  // an upright plane
}

TEST_F(Pathmove, ScaledToolAxesStayUnitVectors) {
    const records path = {{INC_LINE5, inc_point5{{0, 0, 1}, {0, 0.6F, 0.8F}}}};
    // Stretching z by 3 turns the axis (0, 0.6, 0.8) into (0, 0.6, 2.4), whose length has to be
    // divided out again.
    const double stretched = std::hypot(0.6, 2.4);
    const std::pair<const char*, vec3> cases[] = {
        {"3,2,1,1,3,,,,", {0, 0.6 / stretched, 2.4 / stretched}}, {"3,1,-2,,,", {0, -0.6, -0.8}}};
    for (const auto& [answers, axis] : cases) {
        EXPECT_THAT(moved(path, answers).at(0).as<inc_point5>().axis, near(axis, 1e-6)) << answers;
    }
}

TEST_F(Pathmove, AStretchedArcBecomesChordsWithinTheTolerance) {
    // On a unit circle the middle of a chord lies cos(step / 2) from the centre. With 0.999 there,
    // the chord is 0.001 inside the arc and the step is about 0.0894 radians.
    const double step = 2 * std::acos(0.999);
    const struct {
        inc_code code;
        vec3f end;
        double sweep;
    } cases[] = {{INC_ARC_CW, {0, -1, 0}, -pi / 2},
                 {INC_ARC_CW, {1, 0, 0}, -two_pi},
                 {INC_ARC_CCW, {1, 0, 3}, two_pi}};
    for (const auto& c : cases) {
        const records result =
            moved({{INC_RAPID, vec3f{1, 0, 0}}, {c.code, inc_arc{{}, {0, 0, 1}, c.end, 1}}},
                  "3,2,2,,,,,,");
        // The 1 is for the rapid in front. A quarter turn needs 17.6 steps, hence 18 chords, and a
        // full turn 70.2, hence 71.
        ASSERT_EQ(result.size(), 1 + std::ceil(std::abs(c.sweep) / step));
        for (std::size_t i = 1; i < result.size(); ++i) {
            // Chords have the full step except the last, which is cut off at the end of the arc.
            const double part = std::min(1.0, static_cast<double>(i) * step / std::abs(c.sweep));
            EXPECT_EQ(result[i].code, INC_LINEAR);
            // X is stretched by 2, so the points lie on an ellipse. On the helix, z grows in
            // proportion to the angle.
            EXPECT_THAT(result[i].as<vec3f>(), near({2 * std::cos(part * c.sweep),
                                                     std::sin(part * c.sweep), part * c.end.z},
                                                    1e-6));
        }
    }
}

TEST_F(Pathmove, IndexingTurnsOnlyTheViews) {
    // Asks for two copies a quarter turn apart, about the vertical line through (1, 0, 0). The
    // point is repeated under the second view with its coordinates untouched.
    const records result = moved({{INC_CVIEW, affine_identity()}, point[0]}, "7,2,,4,1,0,0,1,0,1");
    ASSERT_EQ(result.size(), 4U);
    // Seen from the axis, (2, 0, 0) lies 1 along X; after the quarter turn it lies 1 along Y, at
    // (1, 1, 0).
    EXPECT_THAT(affine_apply({2, 0, 0}, result[2].as<affine_matrix>()), near({1, 1, 0}));
    EXPECT_EQ(result[3], point[0]);
}

TEST_F(Pathmove, WrapLaysThePathOnACylinder) {
    const inc_record change{INC_TOOL_CHANGE, inc_tool_change{}};
    // The circumference is 4 pi, so a Y of pi goes a quarter of the way round.
    const auto quarter = static_cast<float>(pi);  // of a cylinder of radius 2
    const records result = moved({change,
                                  {INC_RAPID, vec3f{7, 0, 1}},
                                  change,
                                  {INC_PLUNGE, vec3f{7, quarter, 0}},
                                  {INC_HOLE, inc_hole{{8, 0, 0}, -0.5}}},
                                 "8,,0,10,20,,,2,,,");
    // One record more than went in: the rotary axis, placed behind the first tool change and not
    // repeated at the second.
    ASSERT_EQ(result.size(), 6U);
    EXPECT_EQ(result[1].as<inc_rotary>(),
              (inc_rotary{rotary_mode::wrapped, 3, {0, 10, 20}, {1, 0, 0}}));
    // The axis runs through y = 10, z = 20. A height of 1 above the surface gives the radius 2 + 1
    // = 3, so the point at Y = 0 comes out at z = 23.
    EXPECT_THAT(result[2].as<inc_point5>().point, near({7, 10, 23}, 1e-5));
    EXPECT_EQ(result[4].code, INC_PLUNGE5);
    EXPECT_THAT(result[4].as<inc_point5>().point, near({7, 12, 20}, 1e-5));
    EXPECT_THAT(result[4].as<inc_point5>().axis, near({0, 1, 0}, 1e-6));
    EXPECT_THAT(result[5].as<inc_hole5>().position, near({8, 10, 22}, 1e-5));
    // The bottom lies 0.5 below the surface point at z = 22.
    EXPECT_NEAR(result[5].as<inc_hole5>().bottom_z, 21.5, 1e-5);

    // X = 1 is to lie at the angular position 180.
    EXPECT_THAT(moved(point, "8,x,,,,,3,,1,180,").at(0).as<inc_point5>().point,
                near({-1, 2, 0}, 1e-6));
}

// On a cylinder a hole's axis is radial, and its depth, z less bottom_z, is drilled along it.
TEST_F(Pathmove, TheAxisOfAWrapMovesWithThePart) {
    // The two records differ in mode and share their geometry. The wrapped one belongs to the part
    // and has to follow it; the indexing one must come back unchanged.
    const inc_rotary wrap{rotary_mode::wrapped, inc_rotary::three_axes, {2, 0, -4}, {1, 0, 0}};
    const inc_rotary machine{rotary_mode::indexing, 0, {2, 0, -4}, {1, 0, 0}};
    const struct {
        const char* answers;
        vec3 base_point;
        vec3 axis_vector;
    } cases[] = {
        {"1,1,2,3", {3, 2, -1}, {1, 0, 0}},
        {"2,,,,,,", {0, 2, -4}, {0, 1, 0}},
        {"3,1,2,,,", {4, 0, -8}, {1, 0, 0}},
        {"4,2", {-2, 0, -4}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        const records result = moved({{INC_ROTARY, wrap}, {INC_ROTARY, machine}}, c.answers);
        ASSERT_EQ(result.size(), 2U);
        EXPECT_THAT(result[0].as<inc_rotary>().base_point, near(c.base_point, 1e-9));
        EXPECT_THAT(result[0].as<inc_rotary>().axis_vector, near(c.axis_vector, 1e-9));
        EXPECT_EQ(result[1].as<inc_rotary>(), machine);
    }
}

TEST_F(Pathmove, WrappedHolesKeepTheirDepthAlongTheirAxes) {
    records job = {
        {INC_DRILL_CYCLE, inc_drill_cycle{.between_holes = 0.1F, .plunge_clearance = 0.1F}}};
    // Lengths along the circumference; on radius 5 they give angles of 0, 0.5 and about 1.57
    // radians, so the last hole is drilled nearly level.
    const std::vector<float> ys = {0, 2.5F, 7.854F};
    for (const float y : ys) job.push_back({INC_HOLE, inc_hole{{1, y, 0}, -0.25F}});
    const records result = moved(job, "8,y,0,0,-4,-1,0,5,0,90,0.001");
    ASSERT_EQ(result.size(), 4U);
    // The level between holes becomes a cylinder of radius 5.1, which its top level clears.
    const inc_drill_cycle cycle = result[0].as<inc_drill_cycle>();
    // The level 0.1 over a surface of radius 5 has the radius 5.1. Its top, with the axis at z =
    // -4, is at 1.1.
    EXPECT_NEAR(cycle.between_holes, -4 + 5.1, 1e-6);
    EXPECT_EQ(cycle.plunge_clearance, 0.1F);
    for (std::size_t i = 0; i < ys.size(); ++i) {
        // Arc length divided by the radius, counted from straight up, where the answers put Y = 0.
        const double angle = ys[i] / 5;
        const inc_hole5 hole = result[i + 1].as<inc_hole5>();
        EXPECT_THAT(hole.axis, near({0, std::sin(angle), std::cos(angle)}, 1e-6));
        EXPECT_THAT(hole.position, near(vec3{1, 0, -4} + 5 * vec3f_to_vec3(hole.axis), 1e-5));
        // Near a level axis the real difference in z would be almost 0, so this shows that the
        // depth is kept as a number along the axis.
        EXPECT_NEAR(hole.position.z - hole.bottom_z, 0.25, 1e-6) << ys[i];
    }
}

TEST_F(Pathmove, EveryTransformationRefusesANumberThatIsNotFinite) {
    // The bad number sits in a field that moves with nothing, so it is caught only if whole
    // records are checked, not just coordinates.
    const records job = {{INC_RAPID, vec3f{1, 2, 3}},
                         {INC_DRILL_CYCLE, inc_drill_cycle{.bore_clearance = NAN}},
                         {INC_HOLE, inc_hole{{1, 2, 0}, -1}},
                         {INC_CYCLE_OFF, std::monostate{}}};
    for (const char* answers : {"1,1,,", "2,,,,,,", "3,1,2,,,", "3,2,1,1,2,,,,", "4,1", "5,,,,,",
                                "6,,,,,,,", "7,,,", "8,,,,,,,,,,", "9,"}) {
        const run_result result = run(job, std::string("out,") + answers + ",0,");
        EXPECT_EQ(result.status, 1) << answers;
        EXPECT_THAT(result.out + result.err, HasSubstr("out of range")) << answers;
        // Neither an output nor a temporary file may be left behind.
        EXPECT_THAT(box.files(), ElementsAre("in.inc")) << answers;
    }
}

TEST_F(Pathmove, AFailedTransformationLosesNoEarlierOneAndAnEndBeforeExitWritesNothing) {
    const inc_record rotary{INC_ROTARY, inc_rotary{}};
    const inc_record off{INC_CYCLE_OFF, std::monostate{}};
    // Before these answers, each run shifts the point by 1 in X. If the dialogue reaches the exit,
    // that shift is saved although a later step failed. Forty nines exceed the range of a float.
    // In the third case z = 9 is given the radius 1, so the point at z = 3 would get 1 + 3 - 9 =
    // -5. A million copies exceed the size limit.
    const struct {
        inc_record last;
        std::string answers;
        const char* message;
        bool reaches_exit;
    } cases[] = {
        {rotary, "8,,,,,,,,,,,0,",
         "Wrapping is not valid for 4/5 axis files.\nTransformation failed\n", true},
        {off, "3,1," + std::string(40, '9') + ",,,,0,", "out of range", true},
        {off, "8,,,,,,9,,,,,",
         " Entered map for z if not right. 3.000000 mapped to negative radius.Exiting\n", false},
        {off, "5,1000,1000,,,,", "Error writing", false},
        {off, "9,,", "Bad file as unmatched CANCEL DRILL", false},
        {rotary, "9,,", "WARNING: 4 - 5 axis machines are not supported.\n", false},
    };
    for (const auto& c : cases) {
        // Old contents in the output show whether a run replaced it.
        box.write("out.inc", "old");
        const run_result result = run({point[0], c.last}, "out,1,1,,," + c.answers);
        // The status is 1 even where the earlier shift is written.
        EXPECT_EQ(result.status, 1) << c.answers;
        EXPECT_THAT(result.out + result.err, HasSubstr(c.message));
        if (c.reaches_exit) {
            EXPECT_EQ(read_toolpath(box.read("out.inc")),
                      (records{{INC_RAPID, vec3f{2, 2, 3}}, c.last}));
        } else {
            EXPECT_EQ(box.read("out.inc"), "old") << c.answers;
        }
        EXPECT_THAT(box.files(), ElementsAre("in.inc", "out.inc")) << c.answers;
    }
}

TEST_F(Pathmove, WithoutAResultNoFileChanges) {
    box.write("out.inc", "old");
    std::filesystem::create_symlink("in.inc", "link.inc");
    // An empty name or a lone q ends the run with status 0, and so does exiting with nothing done.
    // Input that stops after a successful step, before the exit, gives 1, as that step is lost.
    // The input file is recognised through other case, a path or a link. The five-axis record
    // makes wrapping fail, but only after its answers were accepted.
    const struct {
        const char* answers;
        int status;
        const char* message;
    } cases[] = {
        {",", 0, "Output File Name (Enter to abort) --> "},
        {"out,0", 0, " 0: EXIT\n\n Enter choice  ( 0 ) --> "},
        {"out,1,,,,2,4q", 0, "\nTranformation aborted.\n"},
        {"q,", 0, "(Enter to abort) --> \nTranformation aborted.\n"},
        {"Q", 0, "(Enter to abort) --> \nTranformation aborted.\n"},
        {"out,2,,,,,,q", 0, "Y/N:  ( N ) --> \nTranformation aborted.\n"},
        {"out,8,,,,,,,,,,q", 0, "(default 0.001) --> \nTranformation aborted.\n"},
        {"quad,0", 0, " 0: EXIT\n"},  // a name that only holds the letter
        {"out,1,,,,", 1, "Transformation successful\n"},
        {"out,7,,,4,,,,,,0,0,", 0, "Illegal choice\n"},
        {"out,8,,,,,,,,,,0,0,", 0, "Deviation should be greater than zero\n"},
        {"out,8,,,,,,,,,,,", 1, "XY_TO_AB transformation is not valid for 5 axis INC files\n"},
        {"IN,", 1, "Input and output file are the same. Exiting.\n"},
        {"./in,", 1, "Input and output file are the same. Exiting.\n"},
        {"link,", 1, "Input and output file are the same. Exiting.\n"},
    };
    for (const auto& c : cases) {
        const run_result result = run({{INC_LINE5, inc_point5{}}}, c.answers);
        EXPECT_EQ(result.status, c.status) << c.answers;
        EXPECT_THAT(result.out, HasSubstr(c.message));
    }
    // A record cut off behind its count, and bytes that are no toolpath at all.
    for (const std::string& bytes : {toolpath_file(point) + "\1\6", std::string(200, 'x')}) {
        box.write("in.inc", bytes);
        EXPECT_EQ(box.run({"pathmove", "in"}, {.input = "out\n4\n\n0\n"}).status, 1);
    }
    EXPECT_EQ(box.read("out.inc"), "old");
    EXPECT_THAT(box.files(), ElementsAre("in.inc", "link.inc", "out.inc"));
}

TEST_F(Pathmove, ABareOutputNameGoesToTheConfiguredDirectory) {
    box.write("QUINTOR.CFG", "INCPath paths\n");
    // Makes the directory exist before the program has to write into it.
    box.write("paths/other", "");
    // The name without a directory goes to paths; the one that starts with ./ stays in the working
    // directory.
    run(point, "a,4,,0,");
    run(point, "./b,4,,0,");
    EXPECT_THAT(box.files(),
                ElementsAre("QUINTOR.CFG", "b.INC", "in.inc", "paths/a.inc", "paths/other"));
}

TEST_F(Pathmove, OnATerminalAnswersAreEditedAndInterruptsIgnored) {
    box.write("in.inc", toolpath_file(point));
    terminal_session terminal({"pathmove", "in"});
    // Typing starts only when the prompt is there, so the order of input and screen output is
    // fixed.
    ASSERT_TRUE(terminal.wait_for_text("abort) --> "));
    terminal.type("out\r");
    // The interrupt is sent after the program has switched the terminal over, since before that it
    // could still end the run.
    ASSERT_TRUE(terminal.wait_until_raw());
    terminal.send_signal(SIGINT);
    // The literal is split because a 0 right behind \x7f would be read as part of the escape. The
    // x is refused and the delete key removes the 7, which leaves 10 as the shift in X.
    terminal.type(
        "1\r1x7\x7f"
        "0\r\r\r0\r");
    EXPECT_EQ(terminal.finish(), 0);
    // The x leaves no trace on the screen, and a deleted character is wiped by backspace, blank,
    // backspace.
    EXPECT_THAT(terminal.screen(), HasSubstr("X value  ( 0.000000 ) --> 17\b \b0"));
    EXPECT_EQ(read_toolpath(box.read("out.inc")), (records{{INC_RAPID, vec3f{11, 2, 3}}}));
}

}  // namespace
}  // namespace quintor::test
