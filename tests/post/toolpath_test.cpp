// The post-processor's own reading of toolpath files.
#include <limits>

#include "post/harness.h"
#include "post/postgen.h"

namespace quintor::test {
namespace {

// Puts toolpath files together byte by byte, posts them and checks the blocks or the message that
// follows. A record is a code, a length and a payload, and is appended to a header that holds no
// records, so a test can use unknown codes, older versions or damaged data. The length is one byte
// counting two-byte words: a payload needs an even size of at most 510 bytes, and 6 bytes give 3.
// The last test pairs two files and posts them as one program.
std::string record(std::uint8_t code, const std::string& payload) {
    return raw(code, static_cast<std::uint8_t>(payload.size() / 2)) + payload;
}

std::string header(std::uint16_t version) { return toolpath_file({}, {.version = version}); }

TEST(Toolpath, EveryRecordIsPostedOnceTheLastOneToo) {
    // CDC makes the post-processor look ahead, which must neither drop nor repeat the last record.
    // ENDCODE shows what was reached: T4 comes from a tool record behind the last move.
    for (const std::string look_ahead : {"", "CDC I J\n"}) {
        const std::string format = look_ahead + "MODALLETTERS F\nENDCODE\nX<H> Y<V> T<TOOL>\nEND\n";
        EXPECT_EQ(post(format, {line(1, 1), line(2, 2)}).blocks,
                  "G0 X0 Y0|G1 X1. Y1.|G1 X2. Y2.|X2. Y2. T0|");
        EXPECT_EQ(post(format, {move(INC_COMP_LEFT, 1, 1)}).blocks,
                  "G0 X0 Y0|G1 X1. Y1.|X1. Y1. T0|");
        EXPECT_EQ(post(format, {line(1, 1), tool(4), feed(99)}).blocks,
                  "G0 X0 Y0|G1 X1. Y1.|X1. Y1. T4|");
    }
}

TEST(Toolpath, RecordsWithoutAMoveArePassedOver) {
    // Two of the records have no payload at all, so a length of zero must not stop the reading.
    // The tenth float of record 4 arrives in ENDCODE as VAL10.
    const std::string file = header(301) + record(77, "abcdef") + record(5, std::string(20, 'x')) +
                             record(212, raw(1.F, 2.F, 3.F)) + record(202, "") + record(255, "") +
                             record(4, raw(1.F, 2.F, 3.F, 4.F, 5.F, 6.F, 7.F, 8.F, 9.F, 10.F)) +
                             record(101, raw(1.F, 2.F, 3.F, 0.F, 0.F, 1.F));
    EXPECT_EQ(
        post_bytes(std::string(plain_machine) + "ENDCODE\nS<VAL1> T<VAL10>\nEND\n", file).blocks,
        "G0 X0 Y0|G1 X1. Y2.|S1 T10|");
}

TEST(Toolpath, OlderVersionsHaveTheirOwnCuttersAndHoles) {
    // Four floats and a char are 17 bytes. The zero byte added below makes the size even, as
    // record halves it and would lose the odd byte. The second float, 0.5, comes out as R0.5.
    const std::string radii = raw(0.1F, 0.5F, 0.F, 0.F, char{1});
    const std::string lathe_part =
        raw(std::int16_t{2}, std::int16_t{3}, std::int16_t{1}) + std::string(10, 0);
    const std::string file = header(204) + record(7, radii + '\0') +
                             record(9, radii + lathe_part + '\0') + record(81, std::string(34, 0)) +
                             record(82, raw(3.F, 1.F, 9.F, 2.F));
    EXPECT_EQ(
        post_bytes(std::string(plain_machine) + "DRILL\nX<H> Z<DEPTH> R<TOOLRAD> T<STYLE>\nEND\n",
                   file)
            .blocks,
        "G0 X3. Y1.|X1. Z-2. R0.5 T5|");
}

TEST(Toolpath, DamageEndsTheRun) {
    const std::string good = toolpath_file({line(1, 1)});
    // Version 203 is one below the 204 accepted above. Record 0 gets 14 bytes where its three
    // floats take 12, so its size is reported as 7 words.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {header(203), "will not work with Quintor revisions before 2.04 ."},
        {"\xE7\xE5" + good.substr(2),
         "Illegal format (signature) in supposed INC file: part.INC ."},
        {good + record(0, std::string(14, 0)), "Rev: 301 This: 0 Last: 1 Size: 7\n"},
        {good + record(7, std::string(20, 0)),
         "Data in part.INC is corrupt or unusable (record length mismatch)."},
        {good + record(1, raw(1.F, std::numeric_limits<float>::infinity(), 0.F)), "not finite"},
    };
    for (const auto& [file, message] : cases)
        expect_failure(post_bytes(plain_machine, file), message);

    const std::string whole = toolpath_file({line(1, 1), text(INC_COMMENT, "some text")});
    for (std::size_t size = 1; size < whole.size(); ++size) {
        // A cut right behind the header or the first record leaves a complete, shorter file, so
        // these two sizes are not errors. good is the beginning of whole, which is why its size
        // marks the second place.
        if (size == header(301).size() || size == good.size()) continue;
        const posted run = post_bytes(plain_machine, whole.substr(0, size));
        expect_failure(run, "Can't read the .INC file; last record read was type ");
        EXPECT_EQ(run.bytes, "") << "a program cut short is never left";
    }
}

// Has the form run_in_process calls, and names another format file than the usual postform.luc.
int post_with_second_set(const arguments& args, console& con) {
    return post::run_with_format("wire.luc", args, con);
}

TEST(Toolpath, TheSecondLetterSetJoinsThePairedFile) {
    const sandbox box;
    const std::string format = std::string(plain_machine) +
                               "U ->4.>4\nV ->4.>4\nHCODE X U\nVCODE Y V\nAGIE? Y\n"
                               "INFEED\nG<41> X<H> Y<V>\nEND\n";
    box.write("wire.luc", format);
    const std::string lower = toolpath_file({feed(5),
                                             rapid(0, 0),
                                             {INC_DRILL_CYCLE, inc_drill_cycle{}},
                                             rapid(0, 0),
                                             move(INC_COMP_LEFT, 1, 1),
                                             line(2, 1),
                                             arc(INC_ARC_CCW, 2, 2, 3, 2)});
    box.write("part.inc", lower);
    const auto run_with = [&box](const records& upper) {
        // The second toolpath is found by its name, the first one's with an x added, and is
        // written anew for each run.
        box.write("partx.inc", toolpath_file(upper));
        return run_in_process(post_with_second_set, {"postgen", "part"});
    };
    // Pairing begins at this record. What stands before it may differ: the upper file's rapid to
    // 7, 7 shows up nowhere in the program.
    const inc_record entry = move(INC_COMP_LEFT, 1, 1.5);
    const run_result both =
        run_with({tool(9), rapid(7, 7), entry, line(2, 1), arc(INC_ARC_CCW, 2, 3, 4, 3)});
    EXPECT_EQ(both.status, 0) << both;
    EXPECT_EQ(blocks_of(box.read("part.NCC")),
              "G0 X0 Y0|G41 X1. Y1. U1. V1.5|G1 X2. F5. U2. V1.|G3 X3. Y2. I0 J1. U4. V3.|");
    // Here a rapid meets the line of the lower file. In the next run the upper file ends while the
    // lower one still has two moves.
    expect_failure(run_with({entry, rapid(2, 1)}), "The order of elements in the 2 INC files");
    expect_failure(run_with({entry}), "The order of elements in the 2 INC files");

    // The usual name of the format file does not allow the set.
    box.write("postform.luc", format);
    EXPECT_EQ(box.run({"postgen", "part"}).status, 0);
    EXPECT_THAT(box.read("part.NCC"), Not(HasSubstr("U")));
}

}  // namespace
}  // namespace quintor::test
