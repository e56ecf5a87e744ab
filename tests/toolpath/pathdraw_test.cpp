/*
 * Runs pathdraw in a sandbox on toolpaths built from records and checks the drawing, or the
 * refusal, that comes out. The `draw` helper writes job.inc, runs the command and parses job.dsn,
 * so it suits runs that succeed; the tests of bad input call the sandbox themselves to see the
 * status and messages. Items are compared in the order in which they stand in the drawing, which
 * follows the order of the moves.
 */
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

class Pathdraw : public testing::Test {
protected:
    // `command` holds the program and its options only, since the input name is appended here. A
    // failing status is reported but does not end the test: the drawing is read all the same.
    design draw(const std::vector<inc_record>& records, arguments command = {"pathdraw"}) {
        box.write("job.inc", toolpath_file(records));
        command.emplace_back("job");
        const run_result result = box.run(command);
        EXPECT_EQ(result.status, 0) << result;
        return read_design(box.read("job.dsn"));
    }

    sandbox box;
};

std::vector<std::pair<int, int>> types_and_colours(const design& drawing) {
    std::vector<std::pair<int, int>> list;
    for (const db_item& item : drawing.items)
        list.emplace_back(item.header.type, item.header.color);
    return list;
}

using testing::Pair;

TEST_F(Pathdraw, TheShorterCutterRecordOfAnOldFileLosesNoMove) {
    const std::string moves =
        toolpath_file({{INC_RAPID, vec3f{0, 0, 1}}, {INC_LINEAR, vec3f{2, 0, 1}}});
    // The octal escapes make a record of code 7 with a count of 8 two-byte words, hence the 16
    // zero bytes. Cutting the header off `moves` puts its two records right behind, so a reader
    // that took the cutter for longer would swallow part of the rapid.
    box.write("old.inc", toolpath_file({}, {.version = 300}) + "\7\10" + std::string(16, '\0') +
                             moves.substr(packed_size<inc_header>));
    // The old version makes the run fail, yet the drawing is written and holds the line.
    EXPECT_EQ(box.run({"pathdraw", "old"}).status, 1);
    EXPECT_EQ(read_design(box.read("old.dsn")).all<db_line>().at(0).end, (vec3{2, 0, 1}));
}

TEST_F(Pathdraw, EveryMoveStartsWhereTheLastOneEndedAndFeedsAlternate) {
    // The first rapid only sets the position, so the five moves after it give four lines and a
    // point. The comment and the tool change draw nothing and do not break the chain.
    const design drawing = draw({{INC_RAPID, vec3f{0, 0, 1}},
                                 {INC_PLUNGE, vec3f{0, 0, 0}},
                                 {INC_COMP_LEFT, vec3f{1, 0, 0}},
                                 {INC_COMMENT, std::string("text")},
                                 {INC_COMP_CANCEL, vec3f{2, 0, 0}},
                                 {INC_HOLE, inc_hole{{3, 0, 0}, -1}},
                                 {INC_TOOL_CHANGE, inc_tool_change{}},
                                 {INC_RAPID5, inc_point5{{3, 0, 4}, {0, 1, 0}}}},
                                {"pathdraw", "-b", "16", "-a30", "-r", "-1", "-l", "7"});
    EXPECT_THAT(types_and_colours(drawing),
                ElementsAre(Pair(DB_LAYER, 0), Pair(DB_LINE, 0), Pair(DB_LINE, 1), Pair(DB_LINE, 0),
                            Pair(DB_POINT, 1), Pair(DB_LINE, 14)));
    for (const db_item& item : drawing.items) EXPECT_EQ(item.header.layer, 7);

    // The hole draws no line but does move the position: the last line starts at (3, 0, 0), not at
    // (2, 0, 0) where the move before the hole ended.
    std::vector<vec3> ends;
    for (const db_line& line : drawing.all<db_line>())
        ends.insert(ends.end(), {line.start, line.end});
    EXPECT_EQ(ends, (std::vector<vec3>{
                        {0, 0, 1}, {}, {}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 4}}));
}

TEST_F(Pathdraw, ArcsTurnTheWayOfTheirCode) {
    // Each arc starts at (3, 0, 0), which is angle 0 on a circle of radius 2 about (1, 0, 0).
    // Clockwise to (1, 2, 0), at 90 degrees, takes 270 degrees, and half of that leads to -135
    // degrees. An end above, below or on the start means a whole turn, not none. Sweeps are
    // positive in both directions.
    const struct {
        inc_code code;
        vec3f end;
        double sweep;
        vec3 middle;
    } cases[] = {
        {INC_ARC_CCW, {-1, 0, 0}, pi, {1, 2, 0}},
        {INC_ARC_CW, {-1, 0, 0}, pi, {1, -2, 0}},
        {INC_ARC_CW, {1, 2, 0}, 1.5 * pi, {1 - std::sqrt(2), -std::sqrt(2), 0}},
        {INC_ARC_CW, {3, 0, 0}, two_pi, {-1, 0, 0}},
        {INC_ARC_CCW, {3, 0, -1}, two_pi, {-1, 0, 0}},  // one turn of a helix
    };
    for (const auto& c : cases) {
        const auto arcs =
            draw({{INC_RAPID, vec3f{3, 0, 0}}, {c.code, inc_arc{{1, 0, 0}, {0, 0, 1}, c.end, 2}}})
                .all<db_arc>();
        ASSERT_EQ(arcs.size(), 1U);
        EXPECT_NEAR(arcs[0].angle, c.sweep, 1e-9);
        EXPECT_THAT(arc_point(arcs[0], c.sweep / 2), near(c.middle));
    }
}

TEST_F(Pathdraw, OnlyWithWDoesTheConstructionViewCount) {
    // The view turns X into Y, Y into Z and Z into X, then adds (10, 20, 30), so (1, 0, 0) lands
    // on (10, 21, 30). The rapid comes before the view and keeps its coordinates even with -w.
    const std::vector<inc_record> records = {
        {INC_RAPID, vec3f{1, 2, 3}},
        {INC_CVIEW, affine_matrix{{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}}, {10, 20, 30}}},
        {INC_LINEAR, vec3f{1, 0, 0}},
        {INC_ARC_CCW, inc_arc{{}, {0, 0, 1}, {0, 1, 0}, 1}},
        {INC_ROTARY, inc_rotary{.axis_vector = {1, 0, 0}}}};
    EXPECT_THAT(draw(records).all<db_line>().at(0).end, near({1, 0, 0}));

    const design world = draw(records, {"pathdraw", "-w", "-s", "2.5"});
    const auto lines = world.all<db_line>();
    EXPECT_THAT(lines.at(0).start, near({1, 2, 3}));
    EXPECT_THAT(lines.at(0).end, near({10, 21, 30}));
    EXPECT_THAT(arc_end_point(world.all<db_arc>().at(0), true), near({10, 20, 31}));
    // The rotary axis is drawn from the origin of the view along its X, with the length given by
    // -s: 20 + 2.5 = 22.5 in Y.
    EXPECT_THAT(lines.at(1).end, near({10, 22.5, 30}));
    EXPECT_EQ(world.items.back().header.color, 4);
}

TEST_F(Pathdraw, DrawsWhatItCanOfABadFileAndFails) {
    const std::vector<inc_record> line = {{INC_RAPID, vec3f{}}, {INC_LINEAR, vec3f{1, 0, 0}}};
    // The second case announces 6 words but holds 3 bytes; the last two end in a move that cannot
    // be drawn, which is counted and skipped. What remains in each case is two items, the layer
    // and one line.
    const std::pair<std::string, const char*> cases[] = {
        {toolpath_file(line, {.version = 300}), "OLD version of INC file.\n"},
        {toolpath_file(line) + "\1\6abc", "Incomplete record"},
        {toolpath_file({line[0], line[1], {INC_LINEAR, vec3f{NAN, 0, 0}}}), "1 record(s)"},
        {toolpath_file({line[0], line[1], {INC_ARC_CW, inc_arc{}}}), "1 record(s)"},
    };
    for (const auto& [bytes, message] : cases) {
        box.write("bad.inc", bytes);
        const run_result result = box.run({"pathdraw", "bad"});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(message));
        EXPECT_EQ(read_design(box.read("bad.dsn")).items.size(), 2U);
    }
}

TEST_F(Pathdraw, RefusedRunsLeaveTheFilesAlone) {
    const std::string bytes = toolpath_file(std::vector<inc_record>(100));
    box.write("job.inc", bytes);
    // The fifth case names one file by two spellings. The last gets as far as writing, where the
    // limit of 2000 bytes stops it, and the unfinished job.dsn must then be gone.
    const std::pair<arguments, const char*> cases[] = {
        {{"pathdraw"}, "usage: pathdraw"},
        {{"pathdraw", "-v", "job"}, "usage: pathdraw"},
        {{"pathdraw", "-l256", "job"}, "Layer number 256"},
        {{"pathdraw", "none"}, "Error opening none.inc"},
        {{"pathdraw", "job", "./job.inc"}, "It is the input file"},
        {{"pathdraw", "job"}, "Error writing job.dsn"},
    };
    for (const auto& [command, message] : cases) {
        const run_result result = box.run(command, {.file_size_limit = 2000});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    EXPECT_THAT(box.files(), ElementsAre("job.inc"));
    EXPECT_EQ(box.read("job.inc"), bytes);
}

}  // namespace
}  // namespace quintor::test
