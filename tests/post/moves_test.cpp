// Tool changes, straight moves, compensation and arcs.
#include "post/harness.h"

namespace quintor::test {
namespace {

// A `std::string`, because a `std::string_view` cannot be joined to other text with +.
const std::string changes(tool_changes);

TEST(ToolChange, TakesThePlaceOfTheRapidAndRenewsEveryWord) {
    // The change to tool 2 happens at (2, 1), where the tool already stands, yet X2. and Y1. are
    // written, and F5. comes again on the next line. The second tool(2) record loads nothing new,
    // so the last rapid is an ordinary one with X alone.
    EXPECT_EQ(post(changes + "MODALGS 0 1\nSTARTCODE\nM<99>\nEND\n",
                   {feed(5), tool(1), rapid(1, 1), line(2, 1), tool(2), rapid(2, 1), line(3, 1),
                    tool(2), rapid(4, 1)})
                  .blocks,
              "M99|G0 X1. Y1. T1|G1 X2. F5.|G0 X2. Y1. T2 M6|G1 X3. F5.|G0 X4.|");
}

// Tool 0, or none at all, is a tool like any other; the control learns where the tool is.
TEST(ToolChange, TheFirstMoveIsOneWhateverTheTool) {
    const std::string start = changes + "STARTCODE\nM<99>\nEND\n";
    // No tool record comes before the first move, and the tool(0) further on names the tool that
    // is already in use, so it writes no second change.
    const records path{feed(10), rapid(0, 5), line(3, 5), tool(0), rapid(1, 1)};
    const std::string blocks = "M99|G0 X0 Y5. T0|G1 X3. F10.|G0 X1. Y1.|";
    EXPECT_EQ(post(start, path).blocks, blocks);
    records with_tool = path;
    with_tool.insert(with_tool.begin(), tool(0));
    EXPECT_EQ(post(start, with_tool).blocks, blocks);
    // X0 is written although the tool starts at zero, because no earlier block has told the
    // control so. The same holds for the line below, where a path that opens with a feed move
    // first gets a tool change at the origin.
    EXPECT_EQ(post("", {rapid(0, 5), line(0, 6)}).blocks, "G0 X0 Y5.|G1 Y6.|");
    EXPECT_EQ(post(start, {line(3, 5)}).blocks, "M99|G0 X0 Y0 T0|G1 X3. Y5.|");
}

// The same tool loaded again changes nothing but the spindle and the coolant words.
TEST(ToolChange, AReloadedToolWritesTheSettingsThatChanged) {
    // The settings are spread over three blocks, so that a reload shows which of them it writes
    // and that a block with nothing new is left out.
    const std::string change =
        "T<TOOL> M<6>\nG<FEEDTYPE> G<SPEEDTYPE> S<SPEED> M<DIRECT>\nG<0> X<H> Y<V> M<COOL>\nEND\n";
    const std::string format =
        "SPINDLE 3 4 5\nCOOLANT 8 9 7\nFEEDTYPE 95 94\nSPEEDTYPE 97 96\n"
        "1STTOOLCHANGE\n" +
        change + "TOOLCHANGE\n" + change;
    // The same reload comes twice. The first writes what differs from the settings in force, and
    // the second must write nothing, since they are then in force.
    const auto reloaded = [&](inc_tool_change again) {
        const inc_record first = tool(1, {.spindle_speed = 1000, .coolant = coolant_kind::flood});
        return post(format, {first, feed(5), rapid(1, 1), line(2, 1), tool(1, again), line(3, 1),
                             tool(1, again), line(4, 1)})
            .blocks;
    };
    const std::string before = "T1 M6|G94 G97 S1000 M3|G0 X1. Y1. M8|G1 X2. F5.|";
    // A negative speed is written as its size with the code for the other direction, S3000 M4. The
    // reload names no coolant, so the flood of the first load is turned off with M9. T, M6 and the
    // position are not repeated.
    EXPECT_EQ(reloaded({.spindle_speed = -3000}), before + "S3000 M4|M9|G1 X3.|G1 X4.|");
    // The two flags in 3 switch both the feed type and the speed type, from G94 and G97 to G95 and
    // G96.
    EXPECT_EQ(reloaded({.spindle_speed = 1000, .coolant = coolant_kind::flood, .units_flags = 3}),
              before + "G95 G96|G1 X3.|G1 X4.|");
    EXPECT_EQ(reloaded({.spindle_speed = 0, .coolant = coolant_kind::flood}),
              before + "S0 M5|G1 X3.|G1 X4.|");
    EXPECT_EQ(reloaded({.spindle_speed = 1000, .coolant = coolant_kind::flood}),
              before + "G1 X3.|G1 X4.|");

    // A new offset comes with the G codes of its line, without which the control would not use it.
    const std::string offsets =
        "T<TOOL> M<6>\nG<0> G<43> Z<RPLANE> H<LCOMP>\nG<0> X<H> Y<V>\nEND\n";
    // Both changes use the same sequence, and just the length offset of the reload varies. With 21
    // the block has G0 G43 H21 but no Z, which has not changed; with 1 nothing is written.
    const auto offset = [&](std::int16_t length) {
        return post("H >2\n1STTOOLCHANGE\n" + offsets + "TOOLCHANGE\n" + offsets,
                    {tool(1, {.length_offset = 1}), feed(5), rapid(1, 1),
                     tool(1, {.length_offset = length}), line(2, 1)})
            .blocks;
    };
    EXPECT_EQ(offset(21), "T1 M6|G0 G43 Z0 H1|G0 X1. Y1.|G0 G43 H21|G1 X2. F5.|");
    EXPECT_EQ(offset(1), "T1 M6|G0 G43 Z0 H1|G0 X1. Y1.|G1 X2. F5.|");
}

TEST(ToolChange, IsNeverLostOrLate) {
    const std::string first = "G0 X1. Y1. T1|";
    const std::string second = "G0 X1. Y1. T2 M6|";
    // Every path goes on from tool 1 at (1, 1). A repeated record gives one change, and a record
    // for tool 3 that is followed by one for tool 1 gives none, as tool 1 is still loaded. When a
    // line, a compensated move or an arc follows without a rapid, the change is written where the
    // tool stands and the move comes after it.
    const std::vector<std::pair<records, std::string>> cases = {
        {{tool(2), tool(2), rapid(1, 1)}, second},
        {{tool(3), tool(1), rapid(1, 1)}, ""},
        {{tool(2), line(2, 1)}, second + "G1 X2.|"},
        {{tool(2), move(INC_COMP_LEFT, 2, 1)}, second + "G1 X2.|"},
        {{tool(2), arc(INC_ARC_CW, 2, 1, 2, 2)}, second + "G2 X2. Y2. I1. J0|"},
    };
    // Taken by value, because the cases are const and the common start is inserted into the path.
    for (auto [path, blocks] : cases) {
        path.insert(path.begin(), {tool(1), rapid(1, 1)});
        EXPECT_EQ(post(changes, path).blocks, first + blocks);
    }
}

// Text behind a tool record is meant for the new tool: the tool change comes first, where the tool
// stands, and the rapid after the text.
TEST(ToolChange, ComesBeforeTheTextBehindItsRecord) {
    // The change is written at (1, 1), the last position, and not at (3, 3), because the inline
    // text forces it out before the rapid is read.
    EXPECT_EQ(post(tool_changes, {rapid(1, 1), tool(2), text(INC_INLINE, "G55"),
                                  text(INC_INLINE, "M8"), rapid(3, 3)})
                  .blocks,
              "G0 X1. Y1. T0|G0 X1. Y1. T2 M6|G55|M8|G0 X3. Y3.|");
    // A comment does not force the change out: it is written first, and the change then takes the
    // place of the rapid as usual.
    EXPECT_EQ(
        post(tool_changes, {rapid(1, 1), tool(2), text(INC_COMMENT, "drill"), rapid(3, 3)}).blocks,
        "G0 X1. Y1. T0|(drill)|G0 X3. Y3. T2 M6|");
}

TEST(ToolChange, ThatStaysWhereItIsIsFollowedByTheRapid) {
    const records path{feed(5), tool(1), rapid(1, 1), line(2, 1), tool(2), rapid(4, 1), line(5, 1)};
    // The second sequence carries X but no Y, so a rapid with the missing Y1. follows. Y is
    // written although it has not changed, since the tool change renewed the words.
    EXPECT_EQ(
        post("1STTOOLCHANGE\nT<TOOL>\nEND\nTOOLCHANGE\nT<TOOL> M<6> X<H>\nEND\n", path).blocks,
        "T1|G0 X1. Y1.|G1 X2. F5.|X4. T2 M6|G0 Y1.|G1 X5. F5.|");
    // Distances count from the last point that was written: the tool change has no position, so
    // the rapid from 2 to 4 is still X2. There is no first sequence either, so tool 1 leaves no T
    // word.
    EXPECT_EQ(post("INCREMENTAL? Y\nTOOLCHANGE\nT<TOOL> M<6>\nEND\n", path).blocks,
              "G0 X1. Y1.|G1 X1. F5.|T2 M6|G0 X2.|G1 X1. F5.|");
}

TEST(ToolChange, References) {
    // With TOOLS 8, T is the number of places to go forward from the last tool: from 6 to 7 gives
    // T1, and from 6 to 2 gives 2 - 6 + 8 = T4. The first sequence is empty, so tool 6 itself
    // writes nothing.
    const std::string codes =
        "SPINDLE 3 4 5\nCOOLANT 8 9 7\nFEEDTYPE 95 94\nSPEEDTYPE 97 96\nTOOLS 8\n1STTOOLCHANGE\n"
        "END\nTOOLCHANGE\nG<FEEDTYPE> G<SPEEDTYPE> S<SPEED> M<DIRECT> M<COOL>\n"
        "N<LASTTOOL> T<TOOL> X<LASTH> Z<STYLE> R<TOOLDIAM>\nEND\n";
    const inc_record insert{INC_LATHE_CUTTER,
                            inc_lathe_cutter{.width = 0.25, .orientation = 3, .turret = 1}};
    // Puts tool 6 and two rapids in front, so that LASTTOOL is 6 and LASTH is 7, and cuts their
    // known blocks off the result.
    const auto second_change = [&](records between) {
        between.insert(between.begin(), {tool(6), rapid(0, 0), rapid(7, 0)});
        between.push_back(rapid(1, 1));
        // Neither tool change goes to the rapid's point, so each rapid is made after it.
        return post(codes, between).blocks.substr(std::string_view("G0 X0 Y0|G0 X7.|").size());
    };
    const inc_record turning =
        tool(2, {.spindle_speed = -300, .coolant = coolant_kind::mist, .units_flags = 3});
    // R0.5 is twice the insert's width of 0.25. The speed of -300 gives S300 with M4, and mist
    // takes the third COOLANT code, M7.
    const std::string turning_blocks = "G95 G96 S300 M4 M7|N6 X7. Z19. R0.5 T4|G0 X1. Y1.|";
    // The insert's record may come before or after the tool's and gives the same blocks. Without
    // an insert, Z and R are written as 0.
    EXPECT_EQ(second_change({turning, insert, feed(1)}), turning_blocks);
    EXPECT_EQ(second_change({insert, turning}), turning_blocks);
    EXPECT_EQ(second_change({tool(7), feed(1)}), "G94 G97 S0 M5 M9|N6 X7. Z0 R0 T1|G0 X1. Y1.|");
    // A coolant number that has no code must stop the run, and not end in a block with a wrong or
    // missing M word.
    expect_failure(
        post(codes, {tool(6), rapid(0, 0), tool(7, {.coolant = coolant_kind{9}}), rapid(1, 1)}),
        "Unknown coolant number: 9.");
}

// The turret works from the other side: V, the centre along V and the sense are mirrored together.
TEST(Lathe, AMirroredTurretCutsTheArcThatWasMeant) {
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    // BYDIAMETER? doubles the V positions but not the centre: the end at V 2 becomes Y-4., while
    // the centre, 1 further along V than the start, is J-1., or J-2. as an absolute position.
    const std::string lathe =
        "1STTOOLCHANGE\nT<TOOL> X<H> Y<V>\nEND\nBYDIAMETER? Y\nCIRCDIR M 2 3\n"
        "HCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n";
    // Both senses have a sequence, so the result shows which one was chosen. The counter-clockwise
    // record must go through CWCODE, and its sweep is -90.
    const std::string sequences =
        "CCWCODE\nG<3> X<H> Y<V> I<IVAL> J<JVAL> R<SWEEP>\nEND\n"
        "CWCODE\nG<2> X<H> Y<V> I<IVAL> J<JVAL> R<SWEEP>\nEND\n";
    // From (1, 1) about (1, 2) to (2, 2): a quarter turn counter-clockwise, seen from +Z.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "G2 X2. Y-4. I0 J-1. M2"},
        {"CTRINCREMENTAL? N\n", "G2 X2. Y-4. I1. J-2. M2"},
        {"CTRCODE R\n", "G2 X2. Y-4. R1. M2"},
        {"BYQUADRANTS? Y\n", "G2 X2. Y-4. I0 J-1. M2"},
        {sequences, "G2 X2. Y-4. I0 J-1. R-90."},
        {"CCWCODE\nG<3> X<H> Y<V> I<HCTR> J<VCTR>\nEND\nCWCODE\nG<2> X<H> Y<V> I<HCTR> "
         "J<VCTR>\nEND\n",
         "G2 X2. Y-4. I1. J-2."},
    };
    for (const auto& [lines, arc_block] : cases) {
        // The first block has no G0 because the tool-change sequence, which takes the place of the
        // rapid, does not name one.
        EXPECT_EQ(
            post(lathe + lines, {second_turret, tool(1), rapid(1, 1), arc(INC_ARC_CCW, 1, 2, 2, 2)})
                .blocks,
            "X1. Y-2. T1|" + arc_block + "|")
            << lines;
    }
}

TEST(Lathe, DiametersAndTheSecondTurret) {
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    const records path{second_turret, tool(1), rapid(1, 1), arc(INC_ARC_CCW, 0, 1, 0, 2)};
    const std::string lathe =
        "1STTOOLCHANGE\nT<TOOL> X<H> Y<V>\nEND\nBYDIAMETER? Y\nCIRCDIR M 2 3\n";
    EXPECT_EQ(post(lathe + "HCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n", path).blocks,
              "X1. Y-2. T1|G2 X0 Y-4. I-1. J0 M2|");
    // Without an HCODE2 line the second turret has no letter for H. The first rapid then writes Y
    // alone, and the second, which moves along H only, gives no block.
    EXPECT_EQ(post(lathe + "VCODE2 Y\n", {second_turret, tool(1), rapid(1, 1), rapid(2, 1)}).blocks,
              "Y2. T1|");
}

TEST(Plunge, HasItsOwnRateOrTheFeedRate) {
    const auto plunge = [](double x) { return move(INC_PLUNGE, x, 0); };
    // The path opens without a rapid, so the origin is written first. A plunge uses F9. until it
    // gets a rate of its own, and the line after it must bring F9. back. A plunge rate of 0 ends
    // the separate rate, so the last plunge needs no F word.
    EXPECT_EQ(post("", {feed(9),
                        plunge(1),
                        {INC_PLUNGE_RATE, 2.0F},
                        plunge(2),
                        line(3, 0),
                        {INC_PLUNGE_RATE, 0.0F},
                        plunge(4)})
                  .blocks,
              "G0 X0 Y0|G1 X1. F9.|G1 X2. F2.|G1 X3. F9.|G1 X4.|");
}

TEST(Compensation, InfeedAndOutfeed) {
    const std::string sequences =
        "INFEED\nG<SIDE> T<DCOMP> X<H> Y<V> I<HVECTOR> J<VVECTOR>\nEND\nOUTFEED\nG<40> X<H>\nEND\n";
    // The entry runs from (1, 1) to (4, 5), in the direction (0.6, 0.8). The unit vector to its
    // left is (-0.8, 0.6) and the one to its right (0.8, -0.6).
    const auto entry = [&](std::int16_t offset, inc_code side) {
        return post(sequences, {tool(0, {.dia_offset = offset}), rapid(1, 1), move(side, 4, 5),
                                move(INC_COMP_CANCEL, 6, 5)})
            .blocks;
    };
    EXPECT_EQ(entry(3, INC_COMP_LEFT), "G0 X1. Y1.|G41 X4. Y5. I-0.8 J0.6 T3|G40 X6.|");
    EXPECT_EQ(entry(3, INC_COMP_RIGHT), "G0 X1. Y1.|G42 X4. Y5. I0.8 J-0.6 T3|G40 X6.|");
    // With offset 0 there is no G41 or G42 and no offset word, but the vector is still written.
    // G40 is a fixed word of the OUTFEED sequence and comes all the same.
    EXPECT_EQ(entry(0, INC_COMP_RIGHT), "G0 X1. Y1.|X4. Y5. I0.8 J-0.6|G40 X6.|");

    // In the mirror image of a turret on the other side, the cutter is on the other side too.
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    // Mirrored, the direction is (0.6, -0.8). Left compensation becomes right, so the code is G42
    // and the vector (-0.8, -0.6).
    EXPECT_EQ(post(sequences + "1STTOOLCHANGE\nT<TOOL>\nEND\nHCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n",
                   {second_turret, tool(0, {.dia_offset = 3}), rapid(1, 1),
                    move(INC_COMP_LEFT, 4, 5), move(INC_COMP_CANCEL, 6, 5)})
                  .blocks,
              "T0|G0 X1. Y-1.|G42 X4. Y-5. I-0.8 J-0.6 T3|G40 X6.|");
}

// The arc ends at (0, 1), heading for -X; the right side is outside.
TEST(Compensation, VectorAtTheEndOfAnArc) {
    // The vector belongs to the block that ends at the corner but depends on the move after it, so
    // the writer has to look one record ahead.
    const auto vector_before = [](const inc_record& next) {
        return post("P ->1.3\nQ ->1.3\nCDC P Q\n",
                    {move(INC_COMP_RIGHT, 1, 0), arc(INC_ARC_CCW, 0, 0, 0, 1), next})
            .blocks;
    };
    EXPECT_EQ(vector_before(line(-1, 1)),
              "G0 X0 Y0|G1 X1.|G3 X0 Y1. I-1. J0 P0.000 Q1.000|G1 X-1.|");
    // The path turns left from -X to -Y. The right sides are (0, 1) and (-1, 0), and their sum
    // (-1, 1) points to the outer corner, so the vector is longer than 1.
    EXPECT_THAT(vector_before(line(0, 0)), HasSubstr("P-1.000 Q1.000|"));
    // The next arc leaves (0, 1) heading for -X as well. The join is smooth, and the vector stays
    // the plain unit vector to the right.
    EXPECT_THAT(vector_before(arc(INC_ARC_CW, 0, 2, -1, 2)), HasSubstr("J0 P0.000 Q1.000|G2"));
}

// Heading along +X into a left turn of 90 degrees, with the cutter outside. The two angles of this
// corner come out more than a full turn apart.
TEST(Compensation, VectorAtACornerBetweenArcs) {
    // The first arc arrives at (0, -1) heading for +X and the second leaves it heading for +Y. The
    // right sides (0, -1) and (1, 0) add up to (1, -1).
    EXPECT_THAT(post("P ->1.3\nQ ->1.3\nCDC P Q\n",
                     {move(INC_COMP_RIGHT, -1, 0), arc(INC_ARC_CCW, 0, 0, 0, -1),
                      arc(INC_ARC_CCW, -2, -1, -2, 1)})
                    .blocks,
                HasSubstr("G3 X0 Y-1. I1. J0 P1.000 Q-1.000|"));
}

TEST(Arcs, Styles) {
    const inc_record quarter = arc(INC_ARC_CCW, 1, 1, 1, 3);
    const inc_record circle = arc(INC_ARC_CW, 1, 1, 3, 1);
    // All arcs start at (3, 1). An end 0.00002 away is the same point once written:
    // counter-clockwise nothing is left to cut, clockwise it is a full circle. R alone cannot tell
    // the long arc from the short one, so the 270 degrees are written as three quarters. MAXRAD 1
    // 0.2 turns radius 2 into two chords: one over 90 degrees would stray 0.59 from the arc, two
    // over 45 stray 0.15. The BYQUADRANTS? arc has radius 5 and is split at its top, (0, 2).
    const std::vector<std::tuple<std::string, inc_record, std::string>> cases = {
        {"", quarter, "G3 X1. Y3. I-2. J0 F5.|"},
        {"", circle, "G2 I-2. J0 F5.|"},
        {"", arc(INC_ARC_CCW, 1, 1, 3, 1.00002), ""},
        {"", arc(INC_ARC_CW, 1, 1, 3, 1.00002), "G2 I-2. J0 F5.|"},
        {"", arc(INC_ARC_CCW, -997, 1, 3, 1.01), "G3 Y1.01 I-1000. J0 F5.|"},
        {"CTRINCREMENTAL? N\nCTRCODE I J R\n", quarter, "G3 X1. Y3. I1. J1. R2. F5.|"},
        {"CTRCODE R\n", arc(INC_ARC_CCW, 1, 1, -1, 1), "G3 X-1. R2. F5.|"},
        {"CTRCODE R\n", arc(INC_ARC_CW, 1, 1, 1, 3),
         "G2 X1. Y-1. R2. F5.|G2 X-1. Y1. R2.|G2 X1. Y3. R2.|"},
        {"2NDCIRCLECODE G<75>\n", circle, "G2 F5.|G75 I-2. J0|"},
        {"MINRAD 2.5\n", quarter, "G1 X1. Y3. F5.|"},
        {"MAXRAD 1 0.2\n", quarter, "G1 X2.4142 Y2.4142 F5.|G1 X1. Y3.|"},
        {"BYQUADRANTS? Y\n", arc(INC_ARC_CCW, 0, -3, -5, -3),
         "G3 X0 Y2. I-3. J-4. F5.|G3 X-5. Y-3. I0 J-5.|"},
        {"CWCODE\nX<HCTR> I<STARTANG> J<ENDANG> R<SWEEP> F<FRATE>\nEND\n",
         arc(INC_ARC_CW, 1, 1, 1, 3), "X1. I0 J90. R-270. F5.|"},
    };
    for (const auto& [lines, record, blocks] : cases) {
        EXPECT_EQ(post(lines, {feed(5), rapid(3, 1), record}).blocks, "G0 X3. Y1.|" + blocks)
            << lines;
    }
}

// A cycle's R may leave the letter with the radius of the next arc: the arc writes it all the same.
TEST(Arcs, EachBlockCarriesItsRadiusOrItsCentre) {
    // MODALLETTERS makes R a letter that is left out while its value is unchanged. The cycle's
    // clearance of 1 and the radius of both arcs are equal on purpose, so an R1. could be dropped
    // by mistake.
    const std::string drill = "DRILL\nG<81> X<H> R<VCLEAR>\nEND\nMODALLETTERS R I J\n";
    const std::string cycle_then_arcs = " X3. R1.|G0 X1. Y1.|G2 X2. Y0 ";
    const records path = {rapid(0, 0, 1),
                          {INC_DRILL_CYCLE, inc_drill_cycle{.plunge_clearance = 1}},
                          hole(3, 0, 0, 0),
                          cycle_off(),
                          rapid(1, 1),
                          arc(INC_ARC_CW, 1, 0, 2, 0),
                          arc(INC_ARC_CW, 3, 0, 4, 0)};
    EXPECT_THAT(post(drill + "CTRCODE R\n", path).blocks,
                HasSubstr(cycle_then_arcs + "R1.|G2 X4. Y0 R1.|"));
    // The same rule must hold when the arc is written by a sequence and not by the CTRCODE line.
    EXPECT_THAT(post(drill + "CWCODE\nG<2> X<H> Y<V> R<ARCRAD>\nEND\nCTRCODE R\n", path).blocks,
                HasSubstr(cycle_then_arcs + "R1.|G2 X4. Y0 R1.|"));
}

TEST(Arcs, OneThatDoesNotStartOnItsCircleIsRefused) {
    // The start (3, 1) is 1 from the centre (3, 2) and the end (5, 2) is 2 from it. Records are
    // counted from one.
    expect_failure(post("", {rapid(3, 1), arc(INC_ARC_CCW, 3, 2, 5, 2)}),
                   "The arc of record 2 does not start on its circle: 1.0 from its centre, and "
                   "ends 2.0 from it.");
    // The start may be off by as much as rounding the toolpath's numbers to a thousandth, or the
    // words, can part them (2.83 thousandths), at least 0.0127 mm, and no more.
    const auto off_by = [](float off, std::uint16_t units) {
        // The end is 2 from the centre and the start 2 - off, so `off` is the very difference
        // between the two radii.
        return post("",
                    {tool(0, {.units_flags = units}), rapid(3, off), arc(INC_ARC_CCW, 3, 2, 5, 2)});
    };
    EXPECT_EQ(off_by(0.0006F, 0).blocks, "G0 X3. Y0.0006|G3 X5. Y2. I0 J1.9994|");
    // Just under the limit of 0.00283 for inches; 0.0029 is just over it. For millimetres the
    // larger limit of 0.0127 lies between 0.012 and 0.014.
    EXPECT_EQ(off_by(0.0028F, 0).blocks, "G0 X3. Y0.0028|G3 X5. Y2. I0 J1.9972|");
    expect_failure(off_by(0.0029F, 0), "The arc of record 3 does not start on its circle");
    const std::uint16_t mm = inc_tool_change::metric_flag;
    EXPECT_EQ(off_by(0.012F, mm).blocks, "G0 X3. Y0.012|G3 X5. Y2. I0 J1.988|");
    expect_failure(off_by(0.014F, mm), "The arc of record 3 does not start on its circle");
}

// An arc is written only with a word or a sequence for the sense that the block has, which a
// mirrored turret turns.
TEST(Arcs, OneIsWrittenOnlyWithAWordForItsSense) {
    const inc_record ccw = arc(INC_ARC_CCW, 3, 2, 4, 2);
    // The emptied CCW line is made good by the CCWCODE sequence, which names no F and so writes
    // none. With MAXRAD 0 the arc becomes chords, and these need only the feed code. An emptied CW
    // line does not matter to a counter-clockwise arc.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CCW\nCCWCODE\nG<3> X<H> Y<V> I<IVAL> J<JVAL>\nEND\n", "G3 X4. Y2. I0 J1."},
        {"CW\nCCW\nMAXRAD 0 0.001\n", "G1 X4. Y2."},
        {"CW\n", "G3 X4. Y2. I0 J1. F5."},
    };
    for (const auto& [lines, block] : cases) {
        // Only the last block is compared, so the number of chords before it is left open.
        EXPECT_THAT(post(lines, {feed(5), rapid(3, 1), ccw}).blocks, EndsWith("|" + block + "|"))
            << lines;
    }
    expect_failure(post("CCW\n", {rapid(3, 1), ccw}),
                   "The machine has no CCW line or CCWCODE sequence for the arc of record 2.");
    const inc_record second_turret{INC_LATHE_CUTTER, inc_lathe_cutter{.turret = 2}};
    // The record is counter-clockwise, but the mirrored turret needs the clockwise code. The check
    // must therefore look at the sense after mirroring.
    expect_failure(post("CW\nHCODE2 X\nVCODE2 Y\nREVTURRET2? Y\n" + std::string(tool_changes),
                        {second_turret, tool(1), rapid(3, 1), ccw}),
                   "The machine has no CW line or CWCODE sequence for the arc of record 4.");
}

TEST(Arcs, TheSenseIsSeenFromTheNormalAndATiltedPlaneIsRefused) {
    inc_record record = arc(INC_ARC_CW, 1, 0, 1, 1);
    // Seen from -Z, clockwise is counter-clockwise from +Z, so the block has G3.
    record.as<inc_arc>().normal = {0, 0, -1};
    EXPECT_EQ(post("", {record}).blocks, "G0 X0 Y0|G3 X1. Y1. I1. J0|");
    const inc_record lathe_tool{INC_LATHE_CUTTER, inc_lathe_cutter{}};
    // With a lathe tool the same record keeps G2: the reversed normal does not turn the sense
    // there.
    EXPECT_THAT(post("", {lathe_tool, record}).blocks, HasSubstr("G2 X1. Y1. I1. J0|"));
    record.as<inc_arc>().normal = {0, 1, 0};
    expect_failure(post("", {record}), "An arc outside the XY plane");
}

}  // namespace
}  // namespace quintor::test
