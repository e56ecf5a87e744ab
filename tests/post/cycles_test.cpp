// Hole cycles and threading.
#include <tuple>

#include "post/gcode.h"
#include "post/harness.h"

namespace quintor::test {
namespace {

inc_record cycle(drill_cycle_kind kind, float peck = 0, float rate = 3) {
    return {INC_DRILL_CYCLE, inc_drill_cycle{.cycle = kind,
                                             .plunge_rate = rate,
                                             .peck_increment = peck,
                                             .bore_clearance = 0.5,
                                             .plunge_clearance = 0.25}};
}

const inc_record drill = cycle(drill_cycle_kind::drill);
constexpr int drill_cycle_code = 81;
const std::string held =
    "CANCEL\nG<80>\nEND\nDRILL\nG<81> X<H> Z<DEPTH> R<VCLEAR> F<FRATE>\nEND CANCEL\n";
const std::string first_hole = "G0 X5.5 Y1.|G81 X3. Z-2. R1.25 F3.|";

std::string after_first_hole(const std::string& format, records more) {
    more.insert(more.begin(), {drill, hole(5, 1, 1, -1)});
    more.push_back(cycle_off());
    return post(format, more).blocks;
}

TEST(Holes, SetupLinesComeOnceAndTheOthersForEachFurtherHole) {
    const std::string format = "DRILL 2\nM<1>\nM<2> X<H>\nM<3> X<H>\nEND\n";
    const std::string start = "G0 X5.5 Y1.|M1|X3. M2|G0 X5.5 Y2.|";
    EXPECT_EQ(after_first_hole(format, {hole(5, 2, 1, -1)}), start + "X3. M3|");
    EXPECT_EQ(after_first_hole(format, {hole(5, 2, 1, -2)}), start + "M1|X2. M2|");
    EXPECT_EQ(after_first_hole(format + "ZRESTART? N\n", {hole(5, 2, 1, -2)}), start + "X2. M3|");
}

// A level taken from the approach needs the cycle started anew only where the lines that took it
// are not written again at each hole.
TEST(Holes, ALevelFromTheApproachRestartsOnlyACycleThatKeepsIt) {
    const std::string line = "G<81> R<LASTH> X<H> F<FRATE>\n";
    const std::string start = "G0 X5.5 Y1.|G81 X3. R5.5 F3.|G0 X6.5 Y2.|";
    EXPECT_EQ(after_first_hole("DRILL\n" + line + "END\n", {hole(6, 2, 1, -1)}),
              start + "G81 X4. R6.5|");
    EXPECT_EQ(after_first_hole("DRILL 1\n" + line + "M<3> X<H>\nEND\n", {hole(6, 2, 1, -1)}),
              start + "G81 X4. R6.5 F3.|");
}

TEST(Holes, ACycleThatTheControlHoldsIsStartedAnewWhenItMust) {
    EXPECT_EQ(after_first_hole(held, {hole(5, 2, 1, -1)}), first_hole + "X3. Y2.|G80|");
    EXPECT_EQ(after_first_hole(held, {hole(5, 2, 1, -2)}),
              first_hole + "G80|G0 X5.5 Y2.|G81 X2. Z-3. R1.25 F3.|G80|");
    EXPECT_EQ(after_first_hole(held, {rapid(9, 9), hole(5, 1, 1, -1)}),
              first_hole + "G0 X9. Y9.|G80|" + first_hole + "G80|");
    EXPECT_EQ(
        after_first_hole(held + std::string(tool_changes), {tool(1), hole(5, 1, 1, -1)}),
        "G0 X5.5 Y1. T0|G81 X3. Z-2. R1.25 F3.|G80|G0 X5.5 Y1. T1 M6|G81 X3. Z-2. R1.25 F3.|G80|");
}

// The control forgets a cycle that it holds before the rapid that takes the tool to the hole where
// the cycle starts anew, whatever letter its code has; after CANCEL, a move restates its code.
TEST(Holes, AHeldCycleEndsBeforeTheToolMovesOn) {
    const std::string format =
        "g >2 G\nMODALGS 0 1\nCANCEL\ng<80>\nEND\nDRILL\ng<81> X<H> Y<V> R<VCLEAR> F<FRATE>\n"
        "END CANCEL\n";
    const posted run = post(format, {rapid(9, 9), drill, hole(5, 1, 1, -1), hole(3, 2, 1, -0.5),
                                     cycle_off(), rapid(9, 9)});
    std::vector<xy> bottoms;
    for (const segment& s : read_gcode(run.bytes, true)) {
        if (s.code == drill_cycle_code) bottoms.push_back(s.end);
    }
    EXPECT_EQ(bottoms, (std::vector<xy>{{3, 1}, {1.5, 2}})) << run.bytes;
}

// A hole at the place of the last one is drilled again, by a block that the control takes.
TEST(Holes, AHeldCycleDrillsAgainWhereItDrilledLast) {
    const std::string at_approach =
        "CANCEL\nG<80>\nEND\nDRILL\nG<81> X<LASTH> Y<V> Z<DEPTH> R<VCLEAR> F<FRATE>\nEND CANCEL\n"
        "MODALLETTERS X Y\n";
    EXPECT_EQ(after_first_hole(at_approach, {hole(5, 1, 1, -1)}),
              "G0 X5.5 Y1.|G81 X5.5 Y1. Z-2. R1.25 F3.|X5.5 Y1. R1.25 F3.|G80|");
    EXPECT_EQ(after_first_hole(held + "MODALLETTERS X Y\n", {hole(5, 1, 1, -1)}),
              first_hole + "X3. R1.25 F3.|G80|");
    EXPECT_THAT(after_first_hole(held + "INCREMENTAL? Y\n", {hole(5, 1, 1, -1)}),
                EndsWith("|X-2.5|G80|"));
}

// On an incremental machine, the moves after a held cycle count from where its holes began, where
// the control takes the tool back.
TEST(Holes, IncrementsAfterAHeldCycleCountFromWhereItsHolesBegan) {
    const posted run =
        post("INCREMENTAL? Y\n" + held, {feed(5), rapid(6, 1), drill, hole(5, 1, 1, -1),
                                         hole(5, 2, 1, -1), cycle_off(), line(0, 0)});
    const std::vector<segment> moves = read_gcode("G91\n" + run.bytes, true);
    ASSERT_FALSE(moves.empty()) << run.bytes;
    EXPECT_EQ(moves.back().end, xy(0, 0)) << run.bytes;
    std::vector<xy> bottoms;
    for (const segment& s : moves) {
        if (s.code == drill_cycle_code) bottoms.push_back(s.end);
    }
    EXPECT_EQ(bottoms, (std::vector<xy>{{3, 1}, {3, 2}})) << run.bytes;
}

// Each hole reaches its depth: the block goes where the cycle's lines went at the first hole.
TEST(Holes, EveryHoleOfAHeldCycleIsDrilledToItsDepth) {
    EXPECT_EQ(after_first_hole(held + "ZRESTART? N\n", {hole(6, 2, 2, 0)}),
              first_hole + "X4. Y2. R2.25|G80|");
    const std::string rapid_first =
        "CANCEL\nG<80>\nEND\nDRILL\nG<81> Z<DEPTH> R<VCLEAR>\nEND CANCEL\n";
    EXPECT_EQ(after_first_hole(rapid_first, {hole(7, 2, 1, -1)}),
              "G0 X5.5 Y1.|G81 Z-2. R1.25|X7.5 Y2.|G80|");

    // Along a third axis, the top that the control holds changes with the hole's.
    const std::string third_axis =
        "CANCEL\nG<80>\nEND\nDRILL\nG<81> Z<POINTD> R<VCLEAR>\nEND CANCEL\nZRESTART? N\n";
    EXPECT_EQ(after_first_hole(third_axis, {hole(7, 2, 2, 0), hole(8, 3, 1, -1)}),
              "G0 X5.5 Y1.|G81 Z1. R1.25|X7.5 Y2. Z2. R2.25|X8.5 Y3. Z1. R1.25|G80|");

    // A retract level taken from the approach holds only while the approach does.
    const std::string from_approach =
        "CANCEL\nG<80>\nEND\nDRILL\nG<81> R<LASTH> X<H> Y<V>\nEND CANCEL\n";
    EXPECT_EQ(after_first_hole(from_approach, {hole(5, 2, 1, -1), hole(6, 2, 1, -1), rapid(3, 2)}),
              "G0 X5.5 Y1.|G81 X3. Y1. R5.5|X3. Y2.|G80|G0 X6.5 Y2.|G81 X4. Y2. R6.5|G0 X3.|G80|");
}

// The holes are fed at the cycle's rate, and what follows at the rates before it, or at the rate
// that the toolpath sets on the way.
TEST(Holes, TheRatesBeforeTheCycleHoldAfterIt) {
    const inc_record plunge = move(INC_PLUNGE, 3, 0);
    const std::vector<std::pair<records, std::string>> cases = {
        {{cycle_off(), line(3, 1), line(3, 2)}, "G80|G1 X3. F5.|G1 Y2.|"},
        {{cycle_off(), plunge}, "G80|G1 X3. Y0 F2.|"},
        {{feed(7), cycle_off(), line(3, 1)}, "G80|G1 X3. F7.|"},
        {{feed(7), cycle_off(), plunge}, "G80|G1 X3. Y0 F2.|"},
        {{{INC_PLUNGE_RATE, 4.0F}, cycle_off(), line(3, 1), plunge}, "G80|G1 X3. F5.|G1 Y0 F4.|"},
    };
    for (const auto& [after, blocks] : cases) {
        records path{feed(5), {INC_PLUNGE_RATE, 2.0F}, drill, hole(5, 1, 1, -1)};
        path.insert(path.end(), after.begin(), after.end());
        EXPECT_EQ(post(held, path).blocks, first_hole + blocks);
    }
}

// A feed rate set between holes feeds the next hole, also where the line that carries it moves
// along an axis of the cycle's own, or where the control holds the cycle; so does one that equals
// the rate before the cycle. A plunge rate leaves the holes' rate alone.
TEST(Holes, ARateSetBetweenHolesFeedsTheNextOne) {
    const std::vector<std::string> formats = {
        held, "DRILL\nG<1> Z<POINTD> F<FRATE>\nG<81> X<H> Y<V> R<VCLEAR>\nG<80>\nEND\n"};
    const std::vector<std::tuple<inc_record, double, std::vector<double>>> cases = {
        {feed(7), 7, {3, 7, 7}},
        {feed(5), 5, {3, 5, 5}},
        {{INC_PLUNGE_RATE, 4.0F}, 5, {3, 3, 3}},
    };
    for (const std::string& format : formats) {
        for (const auto& [between, after, feeds] : cases) {
            SCOPED_TRACE(format);
            const posted run =
                post(format, {feed(5), drill, hole(5, 1, 1, -1), between, hole(5, 2, 1, -1),
                              hole(5, 3, 1, -1), cycle_off(), line(3, 3)});
            std::vector<double> hole_feeds;
            for (const segment& s : read_gcode(run.bytes, true)) {
                if (s.code == 81) hole_feeds.push_back(s.feed);
            }
            EXPECT_EQ(hole_feeds, feeds);
            EXPECT_EQ(read_gcode(run.bytes, true).back().feed, after);
        }
    }
}

// The tool travels between holes at the job's clearance level, and never below the cycle's own:
// the clearance above each hole, also in a job that drills before any rapid.
TEST(Holes, TheToolTravelsAboveEveryHole) {
    const std::string format = "DRILL\nG<0> Z<RPLANE>\nG<81> X<H> Y<V> R<VCLEAR>\nEND\n";
    const std::vector<std::pair<records, std::string>> cases = {
        {{drill, hole(5, 1, 0, -1)}, "Z0.25"},
        {{rapid(0, 0, 1), drill, hole(5, 1, 0, -1)}, "Z1."},
        {{rapid(0, 0, -0.2), drill, hole(5, 1, 0.5, -1), hole(5, 2, 0, -1)}, "Z0.75"},
    };
    for (const auto& [path, level] : cases) {
        const std::string blocks = post(format, path).blocks;
        EXPECT_THAT(blocks, HasSubstr("G0 " + level + "|")) << blocks;
    }
}

TEST(Holes, TheToolIsNotTakenToBeAtTheBottomAfterwards) {
    EXPECT_EQ(post(held, {feed(5), drill, hole(5, 1, 1, -1), cycle_off(), line(3, 1)}).blocks,
              first_hole + "G80|G1 X3. F5.|");
}

TEST(Holes, ACycleMayBeginWithARapid) {
    EXPECT_EQ(post(held, {drill, rapid(9, 9), cycle_off()}).blocks, "G0 X9. Y9.|");
    EXPECT_EQ(post(held, {drill, rapid(9, 9), hole(5, 1, 1, -1), cycle_off()}).blocks,
              "G0 X9. Y9.|" + first_hole + "G80|");
}

TEST(Holes, LongHandPeckingDrillsEveryHole) {
    const std::string format = "PECK\nNONE\nEND\nASKPECKCLEAR? Y\n";
    EXPECT_EQ(
        post(format, {cycle(drill_cycle_kind::peck, 0.4F), hole(0, 1, 0, -1), hole(0, 2, 0, -0.4F)},
             ".1\n")
            .blocks,
        "G0 X0.5 Y1.|G1 X-0.4 F3.|G0 X0.5|G0 X-0.3|G1 X-0.8|G0 X0.5|G0 X-0.7|G1 X-1.|G0 X0.5|"
        "G0 Y2.|G1 X-0.4|G0 X0.5|");
    EXPECT_EQ(post(format, {feed(7), cycle(drill_cycle_kind::peck, 0, 0), hole(0, 0, 0, -1)}, "\n")
                  .blocks,
              "G0 X0.5 Y0|G1 X-1. F7.|G0 X0.5|");
    expect_failure(post(format, {cycle(drill_cycle_kind::peck, 1e-20F), hole(0, 0, 0, -1)}, "\n"),
                   "The peck increment is too small");
}

TEST(Holes, ABackBoreIsAGroove) {
    EXPECT_EQ(post("GROOVE\nG<75> Y<V> R<SCLEAR>\nEND\n",
                   {cycle(drill_cycle_kind::back_bore), hole(4, 2, 0, 1), cycle_off()})
                  .blocks,
              "G0 X4. Y2.5|G75 Y1. R2.5|");
}

TEST(Holes, NoneIsLeftOutInSilence) {
    expect_failure(post(held, {drill, line(1, 1)}), "Cycle followed by >contour<.");
    expect_failure(post(held, {drill}), "Cycle followed by ><.");
    expect_failure(post(held, {cycle(drill_cycle_kind{7})}), "Unknown kind of drill cycle: 7.");
    expect_failure(post(held, {hole(1, 1, 0, -1)}), "A hole is not inside a drill cycle.");
    expect_failure(post(held, {cycle(drill_cycle_kind::tap), hole(1, 1, 0, -1)}),
                   "A TAP sequence must be defined for this drill cycle.");
}

TEST(Threads, OutsideAndInside) {
    const std::string format =
        "AUTOTHREAD\nG<76> X<H> Y<V> Z<DEPTH> I<TAPER> J<PECK1> R<VBITE> F<FRATE> "
        "S<TPARAMS>\nEND\n";
    const auto thread = [](std::int16_t side) {
        return inc_record{INC_THREAD, inc_thread{side, 0.25F, 0.02F, 0.01F, 0.05F, 60, 4, 1}};
    };
    const auto cut = [&](std::int16_t side) {
        return post(format, {rapid(9, 9, 1), thread(side), line(1, 2), line(-3, 2.5), cycle_off()})
            .blocks;
    };
    const std::string rest = " Z0.25 I0.5 J0.02 R0.01 F0.05 S41060|";
    EXPECT_EQ(cut(1), "G0 X9. Y9.|G0 X1. Y2.6|G76 X-3. Y2.25" + rest + "G0 X1. Y2.6|");
    EXPECT_THAT(post(format, {feed(7), rapid(9, 9, 1), thread(1), line(1, 2), line(-3, 2.5),
                              cycle_off(), line(0, 2)})
                    .blocks,
                EndsWith("G1 X0 Y2. F7.|"));
    EXPECT_EQ(cut(0), "G0 X9. Y9.|G0 X1. Y1.9|G76 X-3. Y2.75" + rest + "G0 X1. Y1.9|");
    // A turret on the other side cuts the mirror image, its taper too.
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    EXPECT_THAT(
        post("1STTOOLCHANGE\nT<TOOL> X<H> Y<V>\nEND\nHCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n" + format,
             {second_turret, tool(1), rapid(9, 9, 1), thread(1), line(1, 2), line(-3, 2.5),
              cycle_off()})
            .blocks,
        HasSubstr("G76 X-3. Y-2.25 Z0.25 I-0.5 J0.02 R0.01 F0.05 S41060|"));
    // The control brings the tool back to the start, from where the next increment counts.
    EXPECT_THAT(post("INCREMENTAL? Y\n" + format, {feed(7), rapid(9, 9, 1), thread(1), line(1, 2),
                                                   line(-3, 2.5), cycle_off(), line(0, 2)})
                    .blocks,
                EndsWith("G1 X-1. Y-0.6 F7.|"));
    expect_failure(post("", {thread(1), line(1, 2), line(3, 2)}),
                   "An AUTOTHREAD sequence must be defined for threading.");
    expect_failure(post(format, {thread(1), line(1, 2), move(INC_PLUNGE, 3, 2)}),
                   "THREAD record not followed by movement in INC file!");
}

}  // namespace
}  // namespace quintor::test
