// The format file's own rules and errors, and the rotary set-up.
#include "post/format/rotary.h"
#include "post/harness.h"

namespace quintor::test {
namespace {

// Appends `text` `count` times; the count is a copy that runs down, and zero or less gives an
// empty string. The limit cases use it to go one past a maximum.
std::string repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

TEST(FormatFile, TheErrorBoxNamesThePhysicalLine) {
    const posted run = post_bytes("NAME a\n\n comment\nbogus 1  why\n", toolpath_file({}));
    const std::string rule(62, '-');
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(
        run.out,
        EndsWith("\n========================= ERROR =============================\n"
                 "I cannot figure out the format for your NC machine \n"
                 "because something's wrong in the postform.luc file:\n" +
                 rule + "\nUnrecognized command in format file: >BOGUS<.\n" + rule +
                 "\nHere's the line with the error on it:\nbogus 1  why\n" + std::string(61, '=') +
                 "\nAlter your postform.luc file (starting at Line # 4 ) to correct "
                 "this error.\n\n (Hit a key to return to your session...)\n"));
}

TEST(FormatFile, Errors) {
    // Each entry is appended to the plain machine, so its letters and codes are already there: "X
    // 3" fails as a second X, while A is still free. An entry at a limit goes just past it, such
    // as 33 REPLACE lines for 32. The 150 TAP lines are accepted and the first BORE line fails, so
    // the cycles share one store. A bare "FEED" takes away the machine's G1, which is an error as
    // long as a code such as G3 remains in force.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"X 3", "You have formatted the letter \"X\" Twice!"},
        {"~ 3", "cannot be an address letter"},
        {"A C1x 3", "The COLUMN number is messed up for letter A."},
        {"A C", "The COLUMN number is messed up for letter A."},
        {"A Sx 3", "(There should be a numeral after the S"},
        {"A", "places BEFORE the decimal for the letter: A"},
        {"A 3.x", "number of decimal places for the letter: A."},
        {"A 3 ab", "I can't find the \"Output\" character for the letter: A"},
        {"A 3 MODAL often", "I don't recognize the word \"OFTEN\" in the Letter format section."},
        {"SPACES 9\nA C5 S5 3", "will cause the A word to run off the line!"},
        {"SPACES 9\nA 3 A", "The COLUMN for A can be 0 only if there is NO output letter."},
        {"SPACES 131", "Maximum line length is 130 ."},
        {"SPACES 1e12", "The number 1E12 is too large."},
        {"EOB 256", "between 0 and 255"},
        {"CCW G 3", "The format of one of the variables is messed up."},
        {"CW G<0X2>", "Unrecognized tech. reference: \"0X2\"."},
        {"MAXRAD 9 0.00005", "on the MaxRad line) less than 0.00010!"},
        {"INC/ABS G91 90", "should follow the format: \"INC/ABS G 91 90\" ."},
        {"MODALLETTERS X YZ", "The MODALLETTERS line is messed up!"},
        {"ASK <H> \"a\"", "ASK must be followed by <Val1> to <Val10>."},
        {"ASK <Val1>", "ASK must be followed by <Val1> to <Val10>."},
        {"ASK <Val1> \"a\"\nASK <Val1> \"b\"", "ASK the same variable twice!"},
        {"ASK <Val1> \"a", "No ending quote (\") on phrase in \"ASK\" line."},
        {"REPLACE a", "1st phrase improperly quoted"},
        {"REPLACE \"a\" by \"b\"", "\"With\" misspelled or missing"},
        {"REPLACE \"a\" WITH b", "2nd phrase improperly quoted"},
        {repeated("REPLACE \"a\" WITH \"b\"\n", 33),
         "You can have only 32  \"Replace\" statements."},
        {"DRILL\nG<1>", "Your DRILL section has no END to it!"},
        {"DRILL\nG0\nEND", "The format of one of the variables is messed up."},
        {"DRILL\nx<0>\nEND", "The letter \"x\" has not been formatted\n"},
        {"DRILL 3\nG<1>\nG<2>\nEND",
         "cycle (3 ) \n\rexceeds the # of lines in the cycle (2 )!\n==="},
        {"TAP\n" + repeated("G<1> ", 16) + "\nEND", "in TAP cycle: only 15  \"words\" allowed"},
        {"TAP\n" + repeated("G<1>\n", 150) + "END\nBORE\nG<1>\nEND",
         "BORE sequence too long: only 150  "},
        {"INDEX\nZ<ROTANGLE>\nEND", "Rotary axis has not been defined! Use NC SetAxis in Quintor."},
        {"HCODE NONE X", "The machine has no HCODE line, or it names no letter."},
        {"VCODE NONE Y", "The machine has no VCODE line, or it names no letter."},
        {"FEEDCODE NONE F", "The machine has no FEEDCODE line, or it names no letter."},
        {"HCODE U", "The letter \"U\" has not been formatted in your POSTFORM file!"},
        {"FEED", "The machine has no FEED line or LINECODE sequence: its feed moves would be"},
        {"FEED\nRAPID\nCW", "The machine has no FEED line or LINECODE sequence"},
    };
    // Every case needs a run of its own, since the first error ends it with status 1. The message
    // is looked for as a fragment, so the box around it does not matter here.
    for (const auto& [lines, message] : cases) expect_failure(post(lines, {rapid(1, 1)}), message);
}

// A machine without a code for feed moves has none for the moves that they could be taken as.
TEST(FormatFile, AFeedMoveWithoutItsOwnCode) {
    // A LINECODE sequence can stand in for the FEED line. With all four motion codes emptied,
    // blocks without G words are accepted. In the last case the rapid itself writes F100, so the
    // feed of 5 must be written again on the line that follows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"FEED\nLINECODE\nG<1> X<H> Y<V> F<FRATE>\nEND", "G0 X1. Y2.|G1 X3. F5.|"},
        {"FEED\nRAPID\nCW\nCCW", "X1. Y2.|X3. F5.|"},
        {"FEED\nRAPID F<100>\nCW\nCCW", "X1. Y2. F100.|X3. F5.|"},
    };
    for (const auto& [lines, blocks] : cases) {
        // The line from (1, 2) to (3, 2) leaves Y as it is, so its block has no Y word.
        EXPECT_EQ(post(lines, {feed(5), rapid(1, 2), line(3, 2)}).blocks, blocks) << lines;
    }
}

TEST(FormatFile, WordsCommentsAndRepeats) {
    // Words come out in the order in which their letters were formatted, not in that of the RAPID
    // line: g is formatted last, so g7 follows M8. Small and capital letters are separate
    // addresses, though keywords may be in either case. A RAPID line behind a second NAME has no
    // effect, nor does the text behind the \x1a byte. A second ENDCODE replaces the first, and one
    // block of a sequence may repeat a letter, here ten M words.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"rapid G<7>  G<8>", "G7 X1. Y2."},
        {"g >2\nRAPID g<7> M<8>", "X1. Y2. M8 g7"},
        {"NONE RAPID G<7>\nNAME Other\nRAPID G<8>", "G0 X1. Y2."},
        {"BYDIAMETER? YES", "G0 X1. Y2."},
        {"REVX?", "G0 X1. Y-2."},
        {"REVZ?\r\nVRAPID G<1>\r\nLCOMP 43 49\r\nTHREAD G<33>\r\n\x1aJUNK", "G0 X-1. Y2."},
        {"ENDCODE\nM<1>\nEND\nENDCODE\nM<2>\nEND", "G0 X1. Y2.|M2"},
        {"TOLERANCE 3", "G0 X1. Y2."},
        {"ENDCODE\n" + repeated("M<SPEED> ", 9) + "M<15>\nEND",
         "G0 X1. Y2.|M0 M0 M0 M0 M0 M0 M0 M0 M0 M15"},
    };
    for (const auto& [lines, blocks] : cases) {
        // The entries leave out the "|" that stands for the end of the last line.
        EXPECT_EQ(post(lines, {rapid(1, 2)}).blocks, blocks + "|") << lines;
    }
}

// The setup gets an axis direction and a point on the axis, and must derive two matrices: one into
// a frame with the axis along Z and that point as origin, and one back.
TEST(Rotary, TheFrameHasTheAxisForZAndTheWayBackIsItsInverse) {
    console con;
    post::dialogue ui(con);
    // Each direction has length 1, which makes the distance of 5 used below a true distance. For
    // the slanted one, 4 + 9 + 36 = 49 = 7 * 7.
    for (const std::array<double, 3> axis :
         {std::array{0., 0., 1.}, {1., 0., 0.}, {0., -1., 0.}, {2. / 7, -3. / 7, 6. / 7}}) {
        post::rotary_setup rotary{axis, {1, 2, 3}};
        post::SetupRotary(rotary, ui);
        EXPECT_TRUE(rotary.RotaryReady);

        post::matrix4 on_axis{};
        // This is the point 5 units along the axis from (1, 2, 3), for the slanted axis about
        // (2.43, -0.14, 7.29). Points are rows, and the closing 1 lets the shift of origin act on
        // them. The other rows stay zero and are not looked at.
        on_axis[0] = {1 + 5 * axis[0], 2 + 5 * axis[1], 3 + 5 * axis[2], 1};
        const auto is_near = [](const std::array<double, 4>& row) {
            return testing::Pointwise(testing::DoubleNear(1e-12), row);
        };
        // The point is the left factor because it is a row. On the axis, X and Y must vanish and Z
        // must be the distance from the origin of the frame.
        EXPECT_THAT(post::Multiply4(on_axis, rotary.ToAxisFrame)[0], is_near({0, 0, 5, 1}));
        const post::matrix4 there_and_back =
            post::Multiply4(rotary.ToAxisFrame, rotary.FromAxisFrame);
        // For square matrices one order of the product is enough: if it gives the identity, so
        // does the other.
        for (int r = 0; r < 4; ++r) EXPECT_THAT(there_and_back[r], is_near(post::Identity4()[r]));
    }
}

}  // namespace
}  // namespace quintor::test
