#include <gtest/gtest.h>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

inc_record rapid(float x, float y, float z) { return {INC_RAPID, vec3f{x, y, z}}; }
inc_record line(float x, float y, float z) { return {INC_LINEAR, vec3f{x, y, z}}; }
inc_record arc(inc_code code, vec3f centre, vec3f end, float radius) {
    return {code, inc_arc{centre, {0, 0, 1}, end, radius}};
}

class ncload : public testing::Test {
protected:
    // The records behind the view with which every toolpath begins.
    records load(const std::string& nc, const std::string& option = "-i",
                 const std::string& answers = {}) {
        box.write("part.nc", nc);
        result = box.run({"ncload", option, "part"}, {.input = answers});
        const records path = read_toolpath(box.read("part.inc"));
        EXPECT_EQ(path.at(0), (inc_record{INC_CVIEW, affine_identity()}));
        return {path.begin() + 1, path.end()};
    }

    sandbox box;
    run_result result;
};

TEST_F(ncload, moves) {
    struct move_case {
        std::string nc;
        records expected;
        std::string option = "-i";
    };
    const std::vector<move_case> cases = {
        {"X1\nG0 X1. Y 2.\nG0 X1. Y2.\nZ9 (not this)\nG0G90G01Z-.5",
         {line(1, 0, 0), rapid(1, 2, 0), line(1, 2, -0.5)}},
        {"Y0X5", {line(5, 0, 0)}},
        {"G1X1\nG0 Z5 (RETRACT)\nX2\n(G1) X3\nX4", {line(1, 0, 0), rapid(2, 0, 0), rapid(4, 0, 0)}},
        {"X.0000006\nX.0000012", {line(1.2e-6F, 0, 0)}},
        {"G0X1" + std::string(200, ' ') + "Y2", {rapid(1, 2, 0)}},
        {"G2X1.Y1.I1.\nF10\nG3\nJ-2",
         {arc(INC_ARC_CW, {1, 0, 0}, {1, 1, 0}, 1), arc(INC_ARC_CCW, {1, -1, 0}, {1, 1, 0}, 2)}},
        {"X1Z2\nG3X5I3", {line(1, 0, 2), arc(INC_ARC_CCW, {3, 0, 2}, {5, 0, 2}, 2)}, "-a"},
        {"G2X2.R1.", {arc(INC_ARC_CW, {1, 0, 0}, {2, 0, 0}, 1)}},
        {"G2X2.R.75", {arc(INC_ARC_CW, {1, 0, 0}, {2, 0, 0}, 0.75)}, "-t.3"},
        {"G2X8R5\nG3X16R5\nG2X24R-5\nG3X32R-5",
         {arc(INC_ARC_CW, {4, -3, 0}, {8, 0, 0}, 5), arc(INC_ARC_CCW, {12, 3, 0}, {16, 0, 0}, 5),
          arc(INC_ARC_CW, {20, 3, 0}, {24, 0, 0}, 5),
          arc(INC_ARC_CCW, {28, -3, 0}, {32, 0, 0}, 5)}},
        {"G1X2.Z-1.\nZ-2\nG2X4Z-3I1\nG3X6Z-4K-1",
         {line(-1, 1, 0), line(-2, 1, 0), arc(INC_ARC_CW, {-2, 2, 0}, {-3, 2, 0}, 1),
          arc(INC_ARC_CCW, {-4, 2, 0}, {-4, 3, 0}, 1)},
         "-l"},
    };
    for (const move_case& c : cases) {
        EXPECT_EQ(load(c.nc, c.option), c.expected) << c.nc;
        EXPECT_EQ(result.status, 0) << c.nc;
    }
}

// G91 makes X, Y and Z steps, until G90. With G28 or G30 they are the point on the way home, a
// rapid; the home is the machine's. With G53 they are the machine's own coordinates, which the
// program does not place. G90.1 and G91.1 make arc centres absolute or incremental, whatever -a or
// -i said, and nothing else.
TEST_F(ncload, incremental_moves_and_the_ways_home) {
    const struct {
        std::string nc;
        records expected;
        std::string option = "-i";
    } cases[] = {
        {"G1X1\nG91\nX2Y1\nG3X-1Y1I-1\nG90G1X0",
         {line(1, 0, 0), line(3, 1, 0), arc(INC_ARC_CCW, {2, 1, 0}, {2, 2, 0}, 1), line(0, 2, 0)}},
        {"G91 (STEPS)\nX1\nX1", {line(1, 0, 0), line(2, 0, 0)}},
        {"G0Z15\nG28G91Z0.\nG90\nX5", {rapid(0, 0, 15), rapid(5, 0, 15)}},
        {"G1Z1\nG28Z5\nX3\nG30\nY1", {line(0, 0, 1), rapid(0, 0, 5), line(3, 0, 5), line(3, 1, 5)}},
        {"G1Z1\nG53G0Z0\nX2", {line(0, 0, 1), rapid(2, 0, 1)}},
        {"G91.1\nG1X1\nG90.1\nX2\nG28.1\nY1", {line(1, 0, 0), line(2, 0, 0), line(2, 1, 0)}},
        {"G0X10\nG90.1\nG2X0Y10I0J0\nG91.1\nG3X-10Y0I-10J0",
         {rapid(10, 0, 0), arc(INC_ARC_CW, {0, 0, 0}, {0, 10, 0}, 10),
          arc(INC_ARC_CCW, {-10, 10, 0}, {-10, 0, 0}, 10)}},
        {"G0X10\nG91.1\nG2X0Y0I-5",
         {rapid(10, 0, 0), arc(INC_ARC_CW, {5, 0, 0}, {0, 0, 0}, 5)},
         "-a"},
        {"G1X2Z-1\nG91\nX2Z-1", {line(-1, 1, 0), line(-2, 2, 0)}, "-l"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.nc, c.option), c.expected) << c.nc;
        EXPECT_EQ(result.status, 0) << result;
    }
}

// After a G28 or G30 the axes named, or all without any, are at the machine's home, and after a
// G53 the axes named are where the machine's own coordinates put them: neither is a place in the
// program. The first move that goes on along such an axis without placing it holds it where the
// tool left the program, and says so; the run still succeeds.
TEST_F(ncload, a_move_that_keeps_an_axis_from_the_way_home_says_so) {
    const std::string tail = " left the program, not where the machine is\n";
    const struct {
        std::string nc;
        std::string warning;
        std::string option = "-i";
    } cases[] = {
        {"G1Z-2\nG91G28Z0\nG90\nG0X5\nX6", "line 4: Z stays where line 2"},
        {"G1Z-2\nG91G28Z0\nG0Z10", "line 3: Z stays where line 2"},
        {"G1X1Z-2\nG91G28Z0\nG90G28X0Y0", "line 3: Z stays where line 2"},
        {"G1Z-2\nG28\nX1", "line 3: Y and Z stay where line 2"},
        {"G1Z-2\nG53G0Z0\nX1", "line 3: Z stays where line 2"},
        {"G1Z-2\nG91G28Z0\nG90\nG0X5Z10", ""},
        {"G1Z-2\nG91G28X0Y0Z0\nG28X0Y0", ""},
        {"G28\nG0X1", ""},
        {"G1X2Z-1\nG28U0W0\nG0X4Z1", "", "-l"},
        {"G1X2Z-1\nG28U0W0\nG0X4", "line 3: Z stays where line 2", "-l"},
    };
    for (const auto& c : cases) {
        load(c.nc, c.option);
        EXPECT_EQ(result.status, 0) << result;
        const std::string banner = "Version 4.00\n";
        EXPECT_THAT(result.err, EndsWith(c.warning.empty()
                                             ? banner
                                             : banner + "Warning in part.nc, " + c.warning + tail))
            << c.nc;
    }
}

TEST_F(ncload, an_impossible_arc_is_left_out_and_fails_the_run) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"G2X1", "No I,J,R value specified for arc move.\n"},
        {"G2X2I1R2", " Error, incompatible radius and center coords "},
        {"G2X3I1", "Error, I,J values not compatible with end point.\n"},
        {"G3X0.Y0.R1.", "Error, Radius mode cannot use complete circle.\n"},
        {"G2X3R1", "Error, point and radius are not compatible.\n"},
        {"G18G2X3I1", "Error, I,J values not compatible with end point.\n"},
        {"G19G3Y2Z1R.5", "Error, point and radius are not compatible.\n"},
    };
    for (const auto& [nc, message] : cases) {
        EXPECT_THAT(load(nc + "\nG1X7Y0Z0"), ElementsAre(line(7, 0, 0))) << nc;
        EXPECT_THAT(result.err, EndsWith("4.00\n" + message));
        EXPECT_EQ(result.status, 1);
    }
}

// An arc of X and Y is a record. One of Z and X or of Y and Z, which G18 and G19 choose, a helix
// in any plane, and the whole turns that a P asks for, are the feed moves of chords that keep
// within the arc tolerance: a
// tolerance as large as the radius gives quarter turns. G2 turns clockwise seen from +Z, +Y
// and +X.
TEST_F(ncload, arcs_of_other_planes_and_helices_become_chords) {
    const struct {
        std::string nc;
        records expected;
        std::string option = "-t2";
    } cases[] = {
        {"G18G2X2I1", {line(1, 0, -1), line(2, 0, 0)}},
        {"G18 G3 X2 Z0 I1 K0", {line(1, 0, 1), line(2, 0, 0)}},
        {"G19G3Y1Z1K1", {line(0, 1, 1)}},
        {"G19G2Y2R1", {line(0, 1, 1), line(0, 2, 0)}},
        {"Y1\nG2X0Y1Z-4I1",
         {line(0, 1, 0), line(1, 2, -1), line(2, 1, -2), line(1, 0, -3), line(0, 1, -4)}},
        {"G3X2Z4R1", {line(1, -1, 2), line(2, 0, 4)}},
        {"X1Z3\nG18G3X1Z1I1K2", {line(1, 0, 3), line(2, 0, 2), line(1, 0, 1)}, "-at2"},
        {"G18\nG1X1Z1\nG19\nY2\nG17\nG2X2Y1R1",
         {line(1, 0, 1), line(1, 2, 1), arc(INC_ARC_CW, {1, 1, 1}, {2, 1, 1}, 1)}},
        {"G0X0Y0Z0\nG18 (PLANE G17)\nG2X2I1", {line(1, 0, -1), line(2, 0, 0)}},
        {"Y1\nG2X2Y1Z-6I1P2",
         {line(0, 1, 0), line(1, 2, -1), line(2, 1, -2), line(1, 0, -3), line(0, 1, -4),
          line(1, 2, -5), line(2, 1, -6)}},
        {"Y1\nG3X0Y1I1P2\nG2X2R1P1.5",
         {line(0, 1, 0), line(1, 0, 0), line(2, 1, 0), line(1, 2, 0), line(0, 1, 0), line(1, 0, 0),
          line(2, 1, 0), line(1, 2, 0), line(0, 1, 0), arc(INC_ARC_CW, {1, 1, 0}, {2, 1, 0}, 1)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(load(c.nc, c.option), c.expected) << c.nc;
        EXPECT_EQ(result.status, 0) << result;
    }
}

// Of a finer tolerance: every chord's ends lie on the helix and its middle within the tolerance
// of it, and as few are written as keep to it: a turn of radius r through the angle a in
// ceil(a / (2 acos(1 - t / r))) chords, with 25.4 times the default tolerance in millimetres, and
// -t in the program's units.
TEST_F(ncload, chords_keep_within_the_tolerance_in_the_units_of_the_program) {
    const struct {
        std::string nc;
        std::string option;
        vec3 centre;
        vec3 normal;
        double radius;
        double tolerance;
        std::size_t chords;
    } cases[] = {
        {"G2X0Y0Z-1I3", "-i", {3, 0, 0}, {0, 0, 1}, 3, 0.001, 122},
        {"G21\nG18G3X0Y-1Z0K-3", "-i", {0, 0, -3}, {0, 1, 0}, 3, 0.0254, 25},
        {"G19\nG3Z4R2", "-i", {0, 0, 2}, {1, 0, 0}, 2, 0.001, 50},
        {"G21\nG2X0Y0Z-1I3", "-t.01", {3, 0, 0}, {0, 0, 1}, 3, 0.01, 39},
    };
    for (const auto& c : cases) {
        const records path = load(c.nc, c.option);
        ASSERT_EQ(path.size(), c.chords) << c.nc;
        EXPECT_EQ(result.status, 0) << result;
        const auto off_circle = [&](const vec3& p) {
            return c.radius - vec_length(vec_reject(p - c.centre, c.normal));
        };
        vec3 from;
        for (const inc_record& record : path) {
            ASSERT_EQ(record.code, INC_LINEAR) << c.nc;
            const vec3 to = vec3f_to_vec3(record.as<vec3f>());
            EXPECT_NEAR(off_circle(to), 0, 1e-5) << c.nc;
            EXPECT_LE(off_circle((from + to) / 2), c.tolerance) << c.nc;
            from = to;
        }
    }
}

TEST_F(ncload, refuses_an_arc_that_a_toolpath_cannot_hold) {
    const struct {
        std::string nc;
        std::string option;
        std::string reason;
    } cases[] = {
        {"G2X1Y1I1K0", "-a", "line 1: the letter K in an arc of the plane of X and Y"},
        {"G18\nG2X1Z1I1J0", "-i", "line 2: the letter J in an arc of the plane of Z and X"},
        {"G19G3Y1Z1I0K1", "-i", "line 1: the letter I in an arc of the plane of Y and Z"},
        {"G17\nG2X4Z-3I1", "-l", "line 2: an arc outside the plane of Z and X"},
        {"G19\nG3X6Z-4K-1", "-l", "line 2: an arc outside the plane of Z and X"},
    };
    for (const auto& c : cases) {
        box.write("part.nc", c.nc);
        result = box.run({"ncload", c.option, "part"});
        EXPECT_EQ(result.status, 1) << c.nc;
        EXPECT_THAT(result.err, EndsWith("Error in part.nc, " + c.reason + "\n")) << c.nc;
    }
}

TEST_F(ncload, a_tool_change_stands_ahead_of_its_moves_with_the_words_that_follow_them) {
    std::string moves;
    for (int i = 1; i <= 6000; ++i) moves += "X" + std::to_string(i) + "\n";  // past one buffer
    const records path =
        load("O1234 (JOB)\n(TOOL 1)\nT1M6\n" + moves + "S900M8G71\nH4L5\nS100\nT2X0\n", "-i",
             "0.125\n0.5\nsay no\n\n1\nno, yes\n");
    ASSERT_EQ(path.size(), 6005U);
    EXPECT_EQ(path[0].as<inc_cutter>(), (inc_cutter{0.125, 0.5, 0.375, 0.125, {1}, 0}));
    EXPECT_EQ(path[1].as<inc_tool_change>(), (inc_tool_change{.program_number = 1234,
                                                              .tool_number = 1,
                                                              .dia_offset = 4,
                                                              .length_offset = 5,
                                                              .spindle_speed = 900,
                                                              .coolant = coolant_kind::flood,
                                                              .units_flags = 4}));
    EXPECT_EQ(path[6002].as<inc_cutter>(), (inc_cutter{0, 1, 1, 0, {0}, 0}));
    EXPECT_EQ(path[6003].as<inc_tool_change>(),
              (inc_tool_change{.program_number = 1234, .tool_number = 2, .spindle_speed = 900}));
    EXPECT_EQ(path[6004], line(0, 0, 0));
}

TEST_F(ncload, a_tool_change_takes_the_units_in_force) {
    // G21 and G20 hold until the other; G71 makes one tool metric.
    const struct {
        std::string nc;
        std::vector<std::uint16_t> units_flags;
    } cases[] = {
        {"G21G90G17\nT1M6\nG0X1\nT2M6\nG0X2", {4, 4}},
        {"T1M6\nG0X1\nS900G21\nT2", {4, 4}},
        {"G21\nT1\nG20G0X1\nT2\nG71\nT3", {0, 4, 0}},
        {"G210\nT1\nG20\nT2", {0, 0}},
        {"G21 (MM)\nT1\n(G20)\nT2", {4, 4}},  // chosen outside the parentheses
        {"T1\nG0X1\nG21 (MM)", {4}},
        {"G21\nT1\nG0X1\nG2", {4}},  // a line that ends in G2
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> units_flags;
        for (const inc_record& record : load(c.nc, "-i", std::string(9, '\n'))) {
            if (record.code == INC_TOOL_CHANGE) {
                units_flags.push_back(record.as<inc_tool_change>().units_flags);
            }
        }
        EXPECT_EQ(units_flags, c.units_flags) << c.nc;
        EXPECT_EQ(result.status, 0) << result;
    }
}

// The units of a tool are those of its moves. A G20 or G21 after its first move holds for the next
// tool; the moves that it governs for the same tool are converted to that tool's units.
TEST_F(ncload, a_tool_keeps_the_units_of_its_moves) {
    const struct {
        std::string nc;
        std::vector<std::uint16_t> units_flags;
        records moves;
    } cases[] = {
        {"G21\nT1\nG1X10\nG20\nT2\nG1X1", {4, 0}, {line(10, 0, 0), line(1, 0, 0)}},
        {"G20\nT1\nG1X1Y2\nG21\nT2\nG1X50.8", {0, 4}, {line(1, 2, 0), line(50.8F, 50.8F, 0)}},
        {"G21\nT1\nG1X25.4\nG20\nX2\nY1\nG2X3Y0I1J0",
         {4},
         {line(25.4F, 0, 0), line(50.8F, 0, 0), line(50.8F, 25.4F, 0),
          arc(INC_ARC_CW, {76.2F, 25.4F, 0}, {76.2F, 0, 0}, 25.4F)}},
        {"G20\nG0X1\nG21\nT1\nG1X50.8", {4}, {rapid(1, 0, 0), line(50.8F, 0, 0)}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> units_flags;
        records moves;
        for (const inc_record& record : load(c.nc, "-i", std::string(9, '\n'))) {
            if (record.code == INC_TOOL_CHANGE) {
                units_flags.push_back(record.as<inc_tool_change>().units_flags);
            } else if (record.code != INC_CUTTER) {
                moves.push_back(record);
            }
        }
        EXPECT_EQ(units_flags, c.units_flags) << c.nc;
        EXPECT_EQ(moves, c.moves) << c.nc;
        EXPECT_EQ(result.status, 0) << result;
    }
}

// An end that lies off the circle by up to the tolerance is taken: by default 0.001 inch, and so
// 0.0254 in millimetres; -t gives it in the units that the arc is written in, also where a G20 or
// G21 changes them for a tool whose moves are in the other.
TEST_F(ncload, the_arc_tolerance_is_a_thousandth_of_an_inch_or_t_in_the_units_of_the_arc) {
    const struct {
        std::string nc;
        std::string option;
        bool taken;
    } cases[] = {
        {"G21\nG2X2.0012I1", "-i", true},
        {"G21\nG2X2.025I1", "-i", true},
        {"G21\nG2X2.026I1", "-i", false},
        {"G20\nG2X2.0012I1", "-i", false},
        {"G2X2.0009I1", "-i", true},
        {"G21\nG2X2.0012Z.02I1", "-i", true},
        {"G21\nG2X2.0012I1", "-t.01", true},
        {"G21\nG2X2.2I1", "-t.01", false},
        {"G20\nG2X2.0012I1", "-t.01", true},
        {"G21\nG2X2.0012R1", "-t.001", true},
        {"G21\nG2X2.0012R1", "-t.0005", false},
        {"G21\nG1X0\nG20\nG2X2.0012I1", "-t.001", false},
        {"G21\nG1X0\nG20\nG2X2.0012I1", "-t.002", true},
    };
    for (const auto& c : cases) {
        const records path = load(c.nc, c.option);
        EXPECT_EQ(result.status, c.taken ? 0 : 1) << c.nc << " " << c.option << result;
        EXPECT_EQ(path.size(), c.taken ? 1U : 0U) << c.nc << " " << c.option;
    }
}

TEST_F(ncload, the_dialogue_of_a_lathe) {
    EXPECT_THAT(
        load("T0101", "-l", "0.25\nY\n"),
        ElementsAre(
            inc_record{INC_LATHE_CUTTER, inc_lathe_cutter{.tip_radius = 0.25, .tool_flags = {1}}},
            inc_record{INC_TOOL_CHANGE, inc_tool_change{.program_number = 1, .tool_number = 101}}));
    EXPECT_EQ(result.out,
              "\n\n\n\n TOOL CHANGE:\n\nInput information about tool no. 101 :\n"
              "Input tip radius of the tool:\nProgrammed to the tip ? (Y/N):\n");
    load("T0101", "-l", "0.25\n");
    EXPECT_EQ(result.status, 1);
}

TEST_F(ncload, refuses_numbers_that_do_not_fit) {
    for (const std::string nc : {"X1E39", "X1E999", "T1S40000", "T70000", "O99999\nT1"}) {
        box.write("part.nc", nc);
        result = box.run({"ncload", "-i", "part"}, {.input = "0\n0\nn\n"});
        EXPECT_EQ(result.status, 1) << nc;
        EXPECT_THAT(result.err, EndsWith("Error in part.nc, line 1: a number is out of range\n"));
        EXPECT_FALSE(box.exists("part.inc")) << "a toolpath that stops short could pass for whole";
    }
}

TEST_F(ncload, command_line_and_files) {
    box.write("dir.x/slot.nc", project_file("examples/slot.nc"));
    EXPECT_EQ(box.run({"ncload", "dir.x\\slot"}, {.input = "0\n.125\ny\n"}).status, 0);
    const std::string written = box.read("dir.x/slot.inc");
    EXPECT_THAT(written,
                StartsWith(toolpath_file({}, {.author = "From Machine", .title = "From Machine"})));

    result = box.run({"ncload", "dir.x/slot.inc"});
    EXPECT_THAT(result.err,
                EndsWith("Open incfile failed on dir.x/slot.inc: It is the input file\n"));
    EXPECT_EQ(box.read("dir.x/slot.inc"), written);
    EXPECT_THAT(box.run({"ncload", "none"}).err,
                EndsWith("Open ifile failed on none: No such file or directory\n"));
    for (const std::string option : {"-h", "-?", "-x", "-t", "-a"}) {
        result = box.run({"ncload", option});
        EXPECT_THAT(result.out, StartsWith("\n\n   usage: ncload"));
        EXPECT_EQ(result.status, 1);
    }
    box.write("part.tap", "X1");
    EXPECT_EQ(box.run({"ncload", "part.tap"}, {.file_size_limit = 150}).status, 1);
}

}  // namespace
}  // namespace quintor::test
