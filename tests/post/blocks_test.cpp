// Words, blocks and lines.
#include "post/harness.h"

namespace quintor::test {
namespace {

// These lines are written even when the toolpath is empty, so a test of words alone needs no
// moves.
std::string ending(const std::string& body) { return "ENDCODE\n" + body + "\nEND\n"; }

TEST(Words, FollowTheirLetterFormat) {
    // Each case is a pattern, a value and the word expected. A > drops the padding zeros on its
    // side of the point: 12.5 is A012.5000 under 3.4, but -1.5 is A-1.5 under ->3.>4. Without a
    // point the decimals are only digits, so -0.025 under ->43 is A-25. A value that rounds to
    // zero loses its sign. MULT acts before ADD, though written after it: 5 times -2 plus 1 is -9.
    const std::vector<std::array<std::string, 3>> cases = {
        {"-3.4", "-1.5", "A-001.5000"},
        {"->3.>4", "-1.5", "A-1.5"},
        {"->3.>4", "2", "A2."},
        {"->3.>4", "-0.00004", "A0"},
        {"3.4", "12.5", "A012.5000"},
        {">3.4", "-1.5", "A1.5000"},
        {"4", "7", "A0007"},
        {">4", "7.5", "A8"},
        {"2", "123", "A123"},
        {"4.", "7", "A0007."},
        {"->43", "-0.025", "A-25"},
        {"3>3", "1.5", "A0015"},
        {"1,2", "2.5", "A2,50"},
        {">1.2", "0.125", "A0.13"},
        {"->1.5", "-0.00004", "A-0.00004"},
        {"S8 +>3.2", "1.25", "A+   1.25"},
        {"S6 ->3.2", "1.25", "A  1.25"},
        {"0", "5", "A"},
        {">2 b", "5", "b5"},
        {">2 \"\"", "5", "5"},
        {">2  a comment", "5", "A5"},
        {"->3.1 ADD 1 MULT -2", "5", "A-9.0"},
        {"->3.1\nREVSIGNS A", "5", "A-5.0"},
    };
    for (const auto& [pattern, value, word] : cases) {
        EXPECT_EQ(post("A " + pattern + "\n" + ending("A<" + value + ">"), {}).blocks, word + "|")
            << pattern;
    }
}

// A word beyond its limits is written when the user lets it pass; with nobody there to answer, as
// in a script, the run stops at its record.
TEST(Words, LimitsWarnAndEscapeEndsTheRun) {
    const std::string format = "A >3 LIMIT 1 2.5\n" + ending("A<3>");
    const posted run = post(format, {}, "y");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.blocks, "A3|");
    EXPECT_THAT(run.out,
                HasSubstr("The code required (A3.0) is beyond it's \"Limits\" (1.0 to 2.50)."));
    expect_failure(post(format, {}, "\x1b"), "WARNING");
    expect_failure(post("A >3 LIMIT -10 10\nLINECODE\nG<1> X<H> A<H>\nEND\n",
                        {feed(1), rapid(0, 0), line(20, 0)}),
                   "Nobody is there to let it pass, at record 3.");
    EXPECT_THAT(post(ending("X<1e13>"), {}, "y").out,
                HasSubstr("The number (10000000000000.) formatted for the \"X\" word may be"));
    expect_failure(post(ending("X<1e30>"), {}), "for address X, but it is WAY too\n");
}

TEST(Words, IncrementsAndTheirRelatives) {
    // The digits give the target and the sign the direction: going from 7 down to 5 writes A-5.
    EXPECT_EQ(post("A ->2 INCSIGN\n" + ending("A<7>\nA<5>\nA<7>"), {}).blocks, "A7|A-5|A7|");
    EXPECT_EQ(post("A ->2 INCFROM X\n" + ending("X<3> A<10>"), {}).blocks, "X3. A7|");
    // The difference is taken before rounding: 9.6 - 3.4 = 6.2 gives A6, while rounding 9.6 to 10
    // first would give 6.6 and so A7.
    EXPECT_EQ(post("A ->2 INCFROM X\n" + ending("X<3.4> A<9.6>"), {}).blocks, "X3.4 A6|");
    // FORCE keeps the letter when the increment is zero, but without a number.
    EXPECT_EQ(post("A ->2 INC FORCE\n" + ending("A<4>\nA<6>\nA<6>"), {}).blocks, "A4|A2|A|");
    EXPECT_EQ(post("INC/ABS G 91 90\n" + ending("X<5>\nG<91> X<7>\nG<90> X<8>"), {}).blocks,
              "X5.|G91 X2.|G90 X8.|");
    EXPECT_EQ(post("DCODE Z R\n" + ending("R<1> Z<-2>"), {}).blocks, "Z-3. R1.|");
}

TEST(Blocks, ModalWordsAreWrittenOnce) {
    const records path{feed(5), line(1, 1), line(2, 1), line(2, 1),
                       feed(6), line(2, 3), rapid(2, 3)};
    EXPECT_EQ(post("MODALGS 0 1\n", path).blocks, "G0 X0 Y0|G1 X1. Y1. F5.|X2.|Y3. F6.|");
    EXPECT_EQ(post("MODALLETTERS Y\n", path).blocks,
              "G0 X0 Y0|G1 X1. Y1. F5.|G1 X2. F5.|G1 X2. F5.|G1 X2. Y3. F6.|G0 X2.|");
    // The first line moves only in Y, which LINECODE does not write, so its block has no movement
    // and the feed rate waits for the next one.
    EXPECT_EQ(post("LINECODE\nM<1> X<H> F<FRATE>\nEND\n", {feed(5), line(0, 1), line(1, 1)}).blocks,
              "G0 X0 Y0|M1|X1. F5. M1|");
}

TEST(Blocks, AFeedRateGoesWithTheMoveOfItsSequenceLine) {
    const records path{feed(5), line(1, 1), feed(6), line(2, 2), line(2, 2), line(3, 2)};
    EXPECT_EQ(post("MODALGS 1\nLINECODE\nF<FRATE> G<1> X<H> Y<V>\nEND\n", path).blocks,
              "G0 X0 Y0|G1 X1. Y1. F5.|X2. Y2. F6.|X3.|");
}

TEST(Blocks, AForcedLetterOfAMoveThatIsNotWrittenDoesNotLinger) {
    // The second rapid changes nothing and writes no block, in spite of FORCE. The third changes
    // only Y, so its U comes bare.
    EXPECT_EQ(post("U >2 FORCE\nHCODE U\n", {rapid(1, 1), rapid(1, 1), rapid(1, 2)}).blocks,
              "G0 Y1. U1|G0 Y2. U|");
}

TEST(Blocks, Layout) {
    const records path{rapid(1, 2)};
    EXPECT_EQ(post("", path).bytes, "G0 X1. Y2. \n");
    EXPECT_EQ(post("SPACES? N\nDUMMY *\nEOB 59 13 10\nEACH M<7>\n", path).bytes,
              "G0X1.Y2.M7*;\r\n");
    EXPECT_EQ(post("REPLACE \". \" with \"; a\"\nREPLACE \"G0\" WITH \"\"\n", path).bytes,
              " X1; aY2. \n");
}

TEST(Blocks, ALongBlockIsWhole) {
    const posted run = post("A S9 9\nSEQUENCE#S N 1 1 1\n" +
                                ending("A<1> A<1> A<1> A<1> A<1> A<1> A<1> A<1> A<1> A<1> A<2>"),
                            {});
    // N1 and a blank make 3 bytes, each of the eleven words has a letter, nine digits and a blank,
    // and the line feed is the last byte.
    EXPECT_EQ(run.bytes.size(), 3 + 11 * 11 + 1);
    EXPECT_THAT(run.blocks, EndsWith("A000000002|"));
}

TEST(Blocks, FixedColumns) {
    const std::string format =
        "NAME Columns\nSPACES 90\nN C1 S4 3 N\nX C7 S6 ->2.2 X\nY C84 S6 ->2.2\nHCODE X\nVCODE Y\n"
        "FEEDCODE F\nCOMMENT ( )\nSEQUENCE#S N 1 5 5\n";
    const posted run = post_bytes(format, toolpath_file({rapid(1, -2), text(INC_COMMENT, "note")}));
    // Columns count from one. X is in column 7 with its six characters in 8 to 13. Y has no letter
    // in its format, so column 84 stays blank and the number fills 85 to 90, its sign at the left
    // edge.
    EXPECT_EQ(run.bytes, "N 005 X  1.00" + std::string(71, ' ') + "- 2.00\nN 010(note)\n");

    // In a block, the line's number replaces a word in its columns and moves no other.
    EXPECT_THAT(post_bytes(format + ending("N<7> X<1>"), toolpath_file({})).bytes,
                StartsWith("N 005 X  1.00 "));
}

TEST(Lines, SequenceNumbers) {
    const std::string four = ending("M<1>\nM<2>\nM<3>\nM<4>");
    // The step after 9990 would reach 10000, so the numbers start again at 9980.
    EXPECT_EQ(post("SEQUENCE#S N 1 10 9980\n" + four, {}).blocks,
              "N9980 M1|N9990 M2|N9980 M3|N9990 M4|");
    EXPECT_EQ(post("SEQUENCE#S N 2 1 1\n" + four, {}).blocks, "M1|N1 M2|M3|N2 M4|");
    // The unnumbered first block uses up no number: the second one gets N1.
    EXPECT_EQ(post("SEQUENCE#S N 1 1 1\nFIRST#? N\nLAST#? N\n" + four, {}).blocks,
              "M1|N1 M2|N2 M3|M4|");
    EXPECT_EQ(post("SEQUENCE#S N 0 2 8 70 0\n" + ending("N<BLOCK> S<ENDN>"), {}).blocks, "N8 S70|");
    const inc_record renumber = tool(0, {.sequence_number = 100, .sequence_increment = 5});
    EXPECT_EQ(post("SEQUENCE#S N 1 1 1\n" + ending("M<1>\nM<2>"), {renumber}).blocks,
              "N100 M1|N105 M2|");
}

TEST(Lines, SwapCodesExchangeTwoBlocksAndLoseNone) {
    const std::string swap = "SWAPCODES M<8> S<1> S<2>\n";
    // The block with M8 changes places with the one after it, which gets S1; the block that
    // follows the pair gets S2.
    EXPECT_EQ(post(swap + ending("M<8>\nT<1>\nT<2>"), {}).blocks, "S1 T1|M8|S2 T2|");
    EXPECT_EQ(post(swap + ending("T<1> M<8>\nT<2> M<8>"), {}).blocks, "T1 M8|S1 T2 M8|");
}

TEST(Lines, ACommentStaysAComment) {
    EXPECT_EQ(post("", {text(INC_COMMENT, "DRILL TOP")}).blocks, "(DRILL TOP)|");
    // Characters that could end the comment or the block become blanks, the line feed and the
    // percent sign too; the semicolon at the end is the EOB character 59.
    EXPECT_EQ(post("EOB 59 10\n", {text(INC_COMMENT, "a(b)M3\nG0;X1%")}).blocks,
              "(a b M3 G0 X1 );|");
    const std::string full(80, 'c');
    EXPECT_EQ(post("", {text(INC_COMMENT, full + "dd")}).blocks, "(" + full + ")|");
    EXPECT_EQ(post("", {text(INC_INLINE, "M0 (stop)")}).blocks, "M0 (stop)|");
}

// Text for the machine may change its mode and its position: the next move restates both. A
// comment changes nothing.
TEST(Lines, AfterTextForTheMachineTheNextMoveSaysItAll) {
    const std::string modal = "MODALGS 0 1\nMODALLETTERS X Y\n";
    const std::vector<std::pair<inc_record, std::string>> cases = {
        {text(INC_INLINE, "G0 Z1."), "G0 Z1.|G1 X1. Y2. F5.|"},
        {text(INC_COMMENT, "note"), "(note)|Y2. F5.|"},
    };
    // F5 comes back in both cases because F is not among the modal letters here; G1 and X1 show
    // whether the modes were forgotten.
    for (const auto& [between, blocks] : cases) {
        EXPECT_EQ(post(modal, {feed(5), rapid(0, 0), line(1, 1), between, line(1, 2)}).blocks,
                  "G0 X0 Y0|G1 X1. Y1. F5.|" + blocks);
    }
}

TEST(Blocks, HomeStopsTheRunAtTheFirstMove) {
    const posted run = post("INCREMENTAL? Y\n" + ending("Z<HOMEH>"), {});
    EXPECT_THAT(run.out, HasSubstr("all X values add up to 0. \nAll Y values add up to 0. \n"));
    // HOMEH is used only in ENDCODE, yet a rapid or a feed move is enough to stop the run; the run
    // above has no moves and goes through.
    for (const inc_record& first : {rapid(1, 1), line(1, 1)}) {
        expect_failure(post(ending("Z<HOMEH>"), {first}),
                       "There is no HOME command in the Quintor program!");
    }
}

}  // namespace
}  // namespace quintor::test
