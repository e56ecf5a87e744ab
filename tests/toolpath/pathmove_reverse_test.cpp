/*
 * Calls the reversal directly, without the program around it, and compares the records that come
 * out with a list written by hand. `reversed` passes a toolpath through an in-memory style round
 * trip of writer, reader and reversal, and the short builders below it keep the lists readable.
 * Coordinates often differ only in X, so a record can be recognised by that number. A last group
 * of tests reverses random toolpaths twice, tries a long one and checks the refusals.
 */
#include "support/matchers.h"
#include "support/random_toolpath.h"
#include "toolpath/format/writer.h"
#include "toolpath/pathmove/reverse.h"

namespace quintor::test {
namespace {

using records = std::vector<inc_record>;

records reversed(const records& toolpath, pass_fault fault = pass_fault::none) {
    input_file input(file_holding(toolpath_file(toolpath)));
    // The reader expects to stand at the first record, behind the header.
    input.seek(packed_size<inc_header>);
    inc_reader reader(input);
    output_file output = output_file::scratch();
    write_inc_header(output, {});
    // The clearance of 0.25 is the height above a cut at which a returning rapid ends and the
    // plunge begins, and is where the 0.25 in the expected moves comes from.
    EXPECT_EQ(reverse_inc(reader, 0.25, output).fault, fault);
    // Has to come before the bytes are read back, as records may still be waiting in the buffer.
    // After a fault just the header is there, which reads as no records.
    output.flush();
    return read_toolpath(bytes_of(output.target()));
}

inc_record to(inc_code code, float x, float y = 0, float z = 0) { return {code, vec3f{x, y, z}}; }
inc_record rapid(float x, float y = 0, float z = 0) { return to(INC_RAPID, x, y, z); }
inc_record line(float x, float y = 0, float z = 0) { return to(INC_LINEAR, x, y, z); }
// The bottom depends on X too, so a hole that got the depth of another would be noticed.
inc_record hole(float x) { return {INC_HOLE, inc_hole{{x, 0, 0}, -x}}; }
inc_record feed(float rate) { return {INC_FEED_RATE, rate}; }
inc_record cycle(float dwell) { return {INC_DRILL_CYCLE, inc_drill_cycle{.dwell = dwell}}; }
inc_record tool(std::int16_t number) {
    return {INC_TOOL_CHANGE, inc_tool_change{.tool_number = number}};
}

const inc_record off{INC_CYCLE_OFF, std::monostate{}};
const inc_record stop{INC_END_OF_FILE, std::monostate{}};
// A comment of the greatest length a record can have.
const inc_record text{INC_COMMENT, std::string(inc_max_payload, 'x')};

TEST(PathmoveReverse, RetractsBecomePlungesAndPlungesRetracts) {
    // The final retract from (1, 1, 0) to (1, 1, 1) turns into a rapid down to 0.25 and a plunge
    // to 0. Tool and feed open the result and are set once more before the end record.
    EXPECT_THAT(
        reversed({tool(1), feed(5), rapid(0, 0, 1), line(1), line(1, 1), rapid(1, 1, 1), stop}),
        ElementsAre(tool(1), feed(5), rapid(1, 1, 1), rapid(1, 1, 0.25), to(INC_PLUNGE, 1, 1),
                    line(1), line(0, 0, 1), tool(1), feed(5), stop));
    // A vertical plunge turns into a rapid upwards, but the slanting one from (0, 0, 0) to (1, 0,
    // -1) stays a plunge. The rapid from (5, 5, 2) to (0, 0, 1) is split, so that the way back
    // runs level at 1 before it climbs.
    EXPECT_THAT(
        reversed({rapid(5, 5, 2), rapid(0, 0, 1), to(INC_PLUNGE, 0), to(INC_PLUNGE, 1, 0, -1)}),
        ElementsAre(rapid(1, 0, -1), to(INC_PLUNGE, 0), rapid(0, 0, 1), rapid(5, 5, 1),
                    rapid(5, 5, 2)));
    // A slanting retract comes back level, then down to above the cut, and plunges.
    EXPECT_THAT(reversed({rapid(0), line(1), rapid(3, 0, 2), stop}),
                ElementsAre(rapid(3, 0, 2), rapid(1, 0, 2), rapid(1, 0, 0.25), to(INC_PLUNGE, 1),
                            line(0), stop));
}

TEST(PathmoveReverse, CompensationChangesSidesAndEndsWhereItBegan) {
    const auto arc = [](inc_code code, float end) {
        return inc_record{code, inc_arc{{3, 0, 0}, {0, 0, 1}, {end, 0, 0}, 1}};
    };
    // A code belongs to the move that leads to its point, so codes shift by one move when the path
    // turns round. The cancelling move from 4 to 5 becomes the move that switches compensation on,
    // to the right, from 5 to 4; the first move to the left, from 0 to 1, becomes the one that
    // cancels.
    EXPECT_THAT(
        reversed({rapid(0), to(INC_COMP_LEFT, 1), to(INC_COMP_LEFT, 2), arc(INC_ARC_CW, 4),
                  to(INC_COMP_CANCEL, 5), to(INC_COMP_RIGHT, 6), to(INC_COMP_CANCEL, 7)}),
        ElementsAre(rapid(7), to(INC_COMP_LEFT, 6), to(INC_COMP_CANCEL, 5), to(INC_COMP_RIGHT, 4),
                    arc(INC_ARC_CCW, 2), to(INC_COMP_RIGHT, 1), to(INC_COMP_CANCEL, 0)));
}

TEST(PathmoveReverse, EveryHoleIsDrilledInsideItsOwnCycle) {
    // The cycle record has to come before its holes and the cancel after them, although both
    // change places in a plain reversal. In the third case hole 3 must not end up in cycle 1, and
    // the comment between two holes moves in front of their cycle.
    const std::pair<records, records> cases[] = {
        {{cycle(1), rapid(0), hole(1), hole(2), hole(3), off, rapid(9), stop},
         {rapid(9), cycle(1), hole(3), hole(2), hole(1), rapid(0), off, stop}},
        {{tool(1), rapid(0), cycle(1), hole(1), hole(2), off, stop},
         {tool(1), cycle(1), hole(2), hole(1), off, rapid(0), tool(1), stop}},
        {{cycle(1), hole(1), off, cycle(2), hole(2), text, hole(3), off, line(9)},
         {rapid(9), text, cycle(2), line(3), hole(3), hole(2), off, cycle(1), hole(1), off}},
    };
    for (const auto& [forth, back] : cases) EXPECT_EQ(reversed(forth), back);
}

TEST(PathmoveReverse, EachRunGetsItsToolAndViewBack) {
    const inc_record view{INC_CVIEW, affine_translation({0, 0, 1})};
    const inc_record world{INC_CVIEW, affine_identity()};
    // The second run comes first and needs the feed rate that the first had set. The first run had
    // no view, so the identity is put in to undo the view of the second. The comment stays with
    // its run.
    EXPECT_THAT(
        reversed({tool(1), feed(5), rapid(0), line(1), tool(2), view, text, rapid(2), line(3)}),
        ElementsAre(view, tool(2), feed(5), text, rapid(3), line(2), world, tool(1), feed(5),
                    rapid(1), line(0)));
    EXPECT_THAT(reversed({text, tool(1)}), ElementsAre(tool(1), text));
}

// Each cutting move behind a rapid to its start, and each hole behind its cycle, with the tool.
records cuts_of(const records& toolpath) {
    records cuts;
    // `in_cycle` starts as a cancel, so a cut before any cycle compares equal to one behind a
    // cancelled cycle.
    inc_record start, in_cycle = off, with_tool;
    for (const inc_record& record : toolpath) {
        const auto* arc = std::get_if<inc_arc>(&record.payload);
        const auto* end = arc != nullptr ? &arc->end : std::get_if<vec3f>(&record.payload);
        if (record.code == INC_TOOL_CHANGE) with_tool = record;
        if (record.code == INC_DRILL_CYCLE || record.code == INC_CYCLE_OFF) in_cycle = record;
        if (record.code == INC_HOLE) cuts.insert(cuts.end(), {with_tool, in_cycle, record});
        if (end == nullptr) continue;
        // Rapids and plunges only set the start of the next cut. They are not compared, because a
        // reversal replaces one by the other and adds moves of its own.
        if (record.code != INC_RAPID && record.code != INC_PLUNGE) {
            cuts.insert(cuts.end(), {with_tool, in_cycle, start, record});
        }
        start = {INC_RAPID, *end};
    }
    return cuts;
}

TEST(PathmoveReverse, TwoReversalsGiveTheCutsBack) {
    for (unsigned seed = 0; seed < 30; ++seed) {
        const records job = random_toolpath(seed, {.metric = seed % 2 == 0}).records;
        ASSERT_EQ(cuts_of(reversed(reversed(job))), cuts_of(job)) << "seed " << seed;
    }
}

TEST(PathmoveReverse, ALongPathComesOutWhole) {
    records forth = {rapid(0)};
    records back = {rapid(20'000)};
    // Whole numbers up to 20,000 are exact as floats, so the points can be compared without a
    // tolerance.
    for (int i = 1; i <= 20'000; ++i) {
        forth.push_back(line(static_cast<float>(i)));
        back.push_back(line(static_cast<float>(20'000 - i)));
    }
    // Compared as a plain condition, so a failure does not print 20,001 records twice.
    EXPECT_TRUE(reversed(forth) == back);
}

TEST(PathmoveReverse, RefusesWhatItCannotReverse) {
    // Each refusal is due to the last record: a five-axis move, a cancel with no cycle open, a
    // cancel with no compensation on, and a coordinate that is not a number. No record may be left
    // in the output.
    EXPECT_THAT(reversed({rapid(0), {INC_RAPID5, inc_point5{}}}, pass_fault::five_axis_in_reversal),
                IsEmpty());
    EXPECT_THAT(reversed({rapid(0), off}, pass_fault::unmatched_cancel), IsEmpty());
    EXPECT_THAT(reversed({rapid(0), to(INC_COMP_CANCEL, 1)}, pass_fault::unmatched_cancel),
                IsEmpty());
    EXPECT_THAT(reversed({rapid(0), rapid(NAN)}, pass_fault::out_of_range), IsEmpty());
}

}  // namespace
}  // namespace quintor::test
