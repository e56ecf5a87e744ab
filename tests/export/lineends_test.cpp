/*
 * Runs the lineends command on small and block-sized inputs and compares the bytes it writes. The
 * words after the two file names choose the line end and, optionally, a line length. The other
 * tests cover missing words and runs that must fail without leaving an output.
 */
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

TEST(Lineends, ConvertsAndCuts) {
    const std::string block(64 * 1024 - 1, 'x');  // the line end after it spans two reads
    // Word 1 writes LF, 2 writes CR LF, and 0 or 7 drops the line ends. With a length, each full
    // line gets an end but a shorter last one does not: ten letters at 4 give abcd, efgh and a
    // bare ij. A third word turns the cutting off, so abc stays whole despite the 2.
    const struct {
        std::string input;
        arguments words;
        std::string output;
    } cases[] = {
        {"A\r\nB\r\n", {"1"}, "A\nB\n"},
        {"A\r\nB\r\n", {"0"}, "AB"},
        {"A\r\nB\r\n", {"7"}, "AB"},
        {"\nA\n\n\rB\rC\x1a\xff", {"2"}, "\r\nA\r\nB\r\nC\x1a\xff"},
        {block + "\r\n" + block + "yy\r", {"1"}, block + "\n" + block + "yy\n"},
        {"", {"2"}, ""},
        {"abcdefghij", {"2", "4"}, "abcd\r\nefgh\r\nij"},
        {"abcdefgh", {"1", "4"}, "abcd\nefgh\n"},
        {"abc", {"1", "1"}, "a\nb\nc\n"},
        {"a\rc\r\n\ndef\n", {"1", "3"}, "a\rc\ndef\n"},
        {block + "yz", {"1", "65536"}, block + "y\nz"},
        {"abc\r", {"1", "2", "more"}, "abc\n"},
        {"a\r\n\nb", {}, "a\r\n\nb"},
    };
    const sandbox box;
    for (const auto& c : cases) {
        box.write("in", c.input);
        arguments command = {"lineends", "in", "out"};
        command.insert(command.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(box.run(command).status, 0);
        EXPECT_EQ(box.read("out"), c.output);
    }
}

TEST(Lineends, ShowsItsUsageWhenWordsAreMissing) {
    const sandbox box;
    box.write("in", "a");
    const run_result result = box.run({"lineends", "in"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "lineends -- change the end of line to specified form. version 3.60\n");
    EXPECT_THAT(result.out, StartsWith("\n   usage: infile outfile char_num [#perline]\n"));
    EXPECT_EQ(box.run({"lineends", "in", "out"}).out,
              "Number of characters at the end of line not specifiedm"
              "Copying the input file to the output file\n" +
                  result.out);
}

TEST(Lineends, AFailureLeavesTheInputAndNothingElse) {
    const sandbox box;
    const std::string text(5000, 'x');
    box.write("in", text);
    EXPECT_EQ(box.run({"lineends", "missing", "out", "1"}).status, 1);
    // "./in" is the input under another spelling, so comparing the two names as text would not
    // notice it. The next two runs ask for lines of length 0 and leave room for only 1000 of 5000
    // bytes.
    EXPECT_EQ(box.run({"lineends", "in", "./in", "1"}).status, 1);
    EXPECT_EQ(box.run({"lineends", "in", "out", "1", "0"}).status, 1);
    EXPECT_EQ(box.run({"lineends", "in", "out", "1"}, {"", {}, 1000}).status, 1);
    EXPECT_THAT(box.files(), ElementsAre("in"));
    EXPECT_EQ(box.read("in"), text);
}

}  // namespace
}  // namespace quintor::test
