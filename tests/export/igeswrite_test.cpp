/*
 * Runs igeswrite in a sandbox directory on design files built in memory and checks its exit
 * status, its console text and the IGES file it leaves. The usual path is box.write, box.run,
 * box.read, with read_iges taking the output apart when exact text is not needed. The three shapes
 * at the top are shared by the tests and come out as entity types 116, 110 and, for the arc, 100
 * with a matrix 124. The later tests cover input that is refused, left out or too large for the
 * room given, and what then remains on disk.
 */
#include "dsn/format/writer.h"
#include "export/igeswrite/iges_writer.h"
#include "iges_file.h"
#include "platform/text.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

// Printed at the default precision these become 1.0, -2.5 and 1.0E-06: a whole number that needs a
// decimal point, a negative fraction and a value that needs an exponent.
const db_point a_point{{1, -2.5, 1e-6}};
// Thirds and sevenths have no finite decimal form, so they show rounding to 12 digits: -1e5 / 7 is
// written as -14285.7142857. With 12 digits, 1e12 is the first power of ten that %G gives an
// exponent.
const db_line a_line{{1.0 / 3, 2.0 / 3, 1e12}, {-1e5 / 7, 0, 30}};
// Centre, normal, start direction, sweep in radians, radius.
const db_arc an_arc{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 2};

// Works on its own copy of the item and ORs the bits in, so flags already set stay and several can
// be passed together.
db_item flagged(db_item item, std::uint8_t flags) {
    item.header.flags |= flags;
    return item;
}

TEST(Igeswrite, WritesEveryColumnAndMessage) {
    const sandbox box;
    box.write("part.dsn", design_file({make_item(a_point, 7, 1), make_item(a_line, 255, 0x1F)}));
    const run_result result = box.run({"igeswrite", "part"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "igeswrite - Convert QUINTOR design files to IGES. Version 3.95\n");
    EXPECT_EQ(result.out,
              "Opening Dsn File for pass 1\nOpening IGS file\nStarting Pass number 2\n"
              "Writing main body\n     2   items to go.\r      1   item  to go.\r ");

    // The creation time differs from run to run, so it is taken from the output, checked for its
    // form and then put into the expected text. Index 17 counts from zero: it is the 18th global
    // parameter.
    const std::string text = box.read("part.igs");
    const std::string date = read_iges(text).global.at(17);
    // The pattern covers 15 characters, a date, a point and a time, which agrees with the 15H
    // prefix expected below.
    EXPECT_THAT(date, testing::MatchesRegex("2[0-9]{3}[01][0-9][0-3][0-9][.][0-9]{6}"));
    // Records are 80 columns: 72 of data, a section letter and a 7-column sequence number.
    // Parameter records leave 64 columns for data, then name their directory entry. The line's
    // values up to "0.0," fill 61 columns, so "30.0;" would reach 66 and moves to a second record;
    // the directory entry therefore gives a count of 2. The last record repeats the record counts
    // of the sections, here 1, 4, 4 and 3.
    EXPECT_EQ(
        text,
        "QUINTOR TO IGES TRANSLATOR VERSION 3.0;                                 S      1\r\n"
        "1H,,1H;,12HQuintor v4.0,8Hpart.igs,19HQUINTOR VERSION 4.0,              G      1\r\n"
        "14Higeswrite 3.94,32,38,6,38,15,12HQuintor v4.0,1.0,1,4HINCH,8,         G      2\r\n"
        "0.08,15H" +
            date +
            ",1.0E-06,10000.0,9HNO AUTHOR,7HQUINTOR,          G      3\r\n"
            "6,0;                                                                    G      4\r\n"
            "     116       1       0       1       7       0       0       000000000D      1\r\n"
            "     116       0       4       1       0                   POINT       0D      2\r\n"
            "     110       2       0       1     255       0       0       000000000D      3\r\n"
            "     110       0       8       2       0                    LINE       0D      4\r\n"
            "116,1.0,-2.5,1.0E-06,0;                                                1P      1\r\n"
            "110,0.333333333333,0.666666666667,1.0E+12,-14285.7142857,0.0,          3P      2\r\n"
            "30.0;                                                                  3P      3\r\n"
            "S      1G      4D      4P      3                                        T      1\r\n");
}

TEST(Igeswrite, RealsAreThoseOfPrintfWithADecimalPoint) {
    for (const int precision : {0, 1, 4, 12, 17, iges_export::max_precision}) {
        // The values sit where %G changes form: 1e-4 is still written plainly while 9.9e-5 takes
        // an exponent, unless few digits round it up to 1e-4. 9.99995 gains a digit when rounded,
        // giving 10.0 at precision 4, and -0.0 keeps its sign.
        for (const double value : {0.0, -0.0, 3.0, 0.1, 9.99995, 1e-4, 9.9e-5, 1e12, -1.3e-300}) {
            std::string expected = format_text("%.*G", precision, value);
            // ".0" goes before the exponent, or else at the end.
            if (expected.find('.') == std::string::npos) {
                // Without an 'E', find() returns npos, which exceeds any size, so min() picks the
                // end: "3" becomes "3.0" and "1E+12" becomes "1.0E+12".
                expected.insert(std::min(expected.find('E'), expected.size()), ".0");
            }
            std::string text;
            iges_export::append_real(text, value, precision);
            EXPECT_EQ(text, expected);
        }
    }
    // At 50 digits -1.3e-300 takes up to 57 characters with sign, point and exponent, so it still
    // fits the 64 data columns with its comma. Exact equality shows that no digits were lost on
    // the way.
    const db_point longest{{-1.3e-300, -1.3e-4, -1.3e-300}};
    EXPECT_EQ(exported({make_item(longest)}, {"-p50"}).entities.at(0).point(0), longest.p);
}

TEST(Igeswrite, ALongOrOddFileNameKeepsTheColumns) {
    const sandbox box;
    box.write("part.dsn", design_file({}));
    // The file on disk keeps this name, but the global section holds only its first 58 characters:
    // "a,b;_" and 53 of the n's. The delimiters can stay because the string is preceded by its
    // length; the newline is replaced, as it would break the record.
    const std::string name = "a,b;\n" + std::string(70, 'n') + ".igs";
    EXPECT_EQ(box.run({"igeswrite", "part", name}).status, 0);
    EXPECT_EQ(read_iges(box.read(name)).global.at(3), "a,b;_" + std::string(53, 'n'));
}

TEST(Igeswrite, OptionsChooseTypesAndLayers) {
    const sandbox box;
    // The view, the mesh and the two deleted items give no entity in any case below, so the
    // expected types come from the first three items. Output order is not item order: the arc and
    // its matrix come before the point and the line.
    box.write("part.dsn",
              design_file({make_item(a_point, 3), make_item(a_line, 5), make_item(an_arc, 255),
                           make_item(view_record{}), make_item(make_lmesh(1, 1, {{}})),
                           flagged(make_item(a_line), DB_DELETED),
                           flagged(make_item(an_arc), DB_DELETED)}));
    // An option's value may be attached or be the next word, as with -t. With -a, type 116 is
    // still written although its skipping is reported. Ranges are cut to 0 - 255, so -l-2-3 means
    // layers 0 to 3, but a reversed range or a single layer beyond 255 is ignored.
    const struct {
        arguments options;
        std::string message;
        std::vector<int> types;
    } cases[] = {
        {{"-s100"}, "Skipping type  = 100.\n", {116, 110}},
        {{"-t116", "-t", "110"},
         "Translating type  = 116.\nTranslating type  = 110.\n",
         {116, 110}},
        {{"-t114"}, "Translating type  = 114.\n", {}},
        {{"-t124"}, "Unknown entity type 124, ignored.\n", {}},
        {{"-a", "-s116", "-l5"}, "Skipping type  = 116.\nSkipping layer 5.\n", {124, 100, 116}},
        {{"-l3-5"}, "Skipping layers 3 - 5\n", {124, 100}},
        {{"-l-2-3", "-l250-300"}, "Skipping layers 0 - 3\nSkipping layers 250 - 255\n", {110}},
        {{"-l10-5"}, "Improper layer range : 10-5\n", {124, 100, 116, 110}},
        {{"-l259"}, "Layer 259 : Invalid layer, ignored.\n", {124, 100, 116, 110}},
    };
    for (const auto& c : cases) {
        arguments command = c.options;
        command.insert(command.begin(), "igeswrite");
        command.emplace_back("pa?t.dsn");
        // Matching from the very start shows that nothing but the expected message precedes the
        // conversion. The wildcard in the file name has to find part.dsn.
        EXPECT_THAT(box.run(command).out, StartsWith(c.message + "Opening Dsn"));
        EXPECT_EQ(read_iges(box.read("part.igs")).types(), c.types) << c.message;
    }
    // The largest precision accepted is 50, used with -p50 above, so -p51 is just outside. The
    // usage goes to standard output, not to the error stream.
    for (const char* wrong : {"-u", "-x", "-p51", "-p-1", "-pq"}) {
        const run_result result = box.run({"igeswrite", wrong, "part"});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.out, HasSubstr("usage: igeswrite"));
    }
    EXPECT_EQ(box.run({"igeswrite", "-a"}).status, 1);
}

TEST(Igeswrite, ABlankedLayerBlanksItsArcsAndTheItemsThatFollow) {
    // The entities are the matrix, the arc and the three points. The arc is blanked although it
    // stands before its layer item, whereas a point is blanked only when it follows one. The
    // deleted layer item has no effect on layer 3. In the status, 01 in the first two digits means
    // blanked.
    const iges_file iges = exported({make_item(an_arc, 2), make_item(a_point, 2),
                                     flagged(make_item(db_layer{}, 2), DB_BLANKED),
                                     flagged(make_item(db_layer{}, 3), DB_BLANKED | DB_DELETED),
                                     make_item(a_point, 2), make_item(a_point, 3)});
    std::vector<std::string> statuses;
    for (const iges_entity& e : iges.entities) statuses.push_back(e.status);
    EXPECT_THAT(statuses, ElementsAre("00000000", "01000000", "00000000", "01000000", "00000000"));
}

TEST(Igeswrite, WarnsWhenSharingAViewMovesAnArc) {
    const sandbox box;
    db_arc tilted = an_arc;
    // The normals differ by 0.004 radians, little enough for both arcs to share one view. At
    // radius 2 that can move a point by 2 * 0.004 = 0.008, the figure in the warning. Two equally
    // tilted arcs share a view without moving.
    tilted.normal = {0, std::sin(0.004), std::cos(0.004)};
    box.write("part.dsn", design_file({make_item(an_arc), make_item(tilted)}));
    EXPECT_THAT(box.run({"igeswrite", "part"}).err, HasSubstr("move up to 0.008."));
    box.write("part.dsn", design_file({make_item(tilted), make_item(tilted)}));
    EXPECT_THAT(box.run({"igeswrite", "part"}).err, Not(HasSubstr("Warning")));
}

// The bytes of an item, whatever its values.
std::string item_bytes(const db_body& body) {
    std::string bytes;
    append_item(bytes, make_item(body));
    return bytes;
}

TEST(Igeswrite, WhatCannotBeWrittenIsLeftOutOfAValidFile) {
    const sandbox box;
    const std::string good = design_file({make_item(a_point)});
    // Each bad item follows a good point, so the output must hold exactly that point. Two cases
    // end the file inside an item. The line from 1e9 to 1e9 + 1e-7 has distinct ends as doubles,
    // but both are written as 1.0E+09 at 12 digits, so nothing of its length would remain. Weights
    // that are zero or negative are refused too.
    for (const std::string& bad :
         {item_bytes(db_point{{0, NAN, 0}}), item_bytes(make_pline({})),
          item_bytes(make_spline({{}})), item_bytes(make_surface(1, 2, {{}, {}})),
          item_bytes(make_spline({{{}, {1e200, 0, 0}, 1e200}, {}})), item_bytes(ncurve_body{}),
          item_bytes(nsurf_body{}), item_bytes(db_arc{{}, {1, 0, 0}, {1, 0, 0}, 1, 1}),
          item_bytes(db_arc{{}, {0, 0, 1}, {1, 0, 0}, 0, 1}),
          item_bytes(db_arc{{}, {0, 0, 1}, {1, 0, 0}, INFINITY, 1}),
          item_bytes(a_line).substr(0, 20), item_bytes(a_line).substr(0, 3),
          item_bytes(make_pline({{1, 2, 3}})), item_bytes(db_line{{1, 2, 3}, {1, 2, 3}}),
          item_bytes(db_line{{1e9, 0, 0}, {1e9 + 1e-7, 0, 0}}),
          item_bytes(make_pline({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})),
          item_bytes(make_ncurve({0, 0, 1, 1}, {{0, 0, 0}, {1, 2, 3}}, {1, 0})),
          item_bytes(make_ncurve({0, 0, 1, 1}, {{0, 0, 0}, {1, 2, 3}}, {-1, -1})),
          item_bytes(make_nsurf(2, {0, 0, 1, 1}, {0, 0, 1, 1},
                                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {1, 1, -2, 1}))}) {
        box.write("part.dsn", good + bad);
        const run_result result = box.run({"igeswrite", "part"});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, EndsWith(", not written.\n"));
        EXPECT_THAT(read_iges(box.read("part.igs")).types(), ElementsAre(116));
    }
    // Zero bytes where an item would begin end the data: the text after them is not read and the
    // status is 0, unlike the items cut short above.
    box.write("part.dsn", good + std::string(8, '\0') + "what a repair cut off");
    EXPECT_EQ(box.run({"igeswrite", "part"}).status, 0);
    EXPECT_THAT(read_iges(box.read("part.igs")).types(), ElementsAre(116));
}

TEST(Igeswrite, ARefusedFileLeavesNoOutput) {
    const sandbox box;
    // Versions are stored times 100, so 302 is compared with 301. An older file gets advice to
    // upgrade, a newer one does not. The last case passes the header checks and fails only at an
    // item, after reading has begun.
    const std::pair<std::string, std::string> cases[] = {
        {"text", "Wrong type of file!!\nusage"},
        {design_file({}, 207), "Wrong Version of file.\n\n Run dbupgrade.exe on this file!\nusage"},
        {design_file({}, 302), "This file has a version of 302\nLooking for 3.01\nusage"},
        {design_file({}) + raw(db_gen_header{DB_TOOL}), "Type = 10 \nWrong type in file\n"},
    };
    for (const auto& [bytes, message] : cases) {
        box.write("part.dsn", bytes);
        const run_result result = box.run({"igeswrite", "part"});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.out, HasSubstr(message));
        // Besides a missing part.igs, this rules out a temporary file left behind.
        EXPECT_THAT(box.files(), ElementsAre("part.dsn"));
    }
}

TEST(Igeswrite, NoDesignFileIsOverwritten) {
    const sandbox box;
    const std::string bytes = design_file({make_item(a_point)});
    for (const char* name : {"a.dsn", "b.dsn", "c.igs"}) box.write(name, bytes);
    // The pattern matches a.dsn and b.dsn, so the second match would land where the output name is
    // expected. In the next run the input already has the extension of the default output, so
    // input and output would be the same file.
    EXPECT_EQ(box.run({"igeswrite", "*.dsn"}).status, 1);
    EXPECT_EQ(box.run({"igeswrite", "c.igs"}).status, 1);
    EXPECT_EQ(box.read("b.dsn"), bytes);
    EXPECT_EQ(box.read("c.igs"), bytes);
}

TEST(Igeswrite, ALargeFileIsWholeOrAbsent) {
    const sandbox box;
    // The configuration file sends the output to another directory, where an empty part.igs
    // already stands and has to be replaced.
    box.write("QUINTOR.CFG", "IGSPath out\n");
    box.write("out/part.igs", "");
    box.write("part.dsn", design_file(std::vector(1000, make_item(a_point))));
    EXPECT_EQ(box.run({"igeswrite", "part"}).status, 0);
    const std::string text = box.read("out/part.igs");
    EXPECT_EQ(read_iges(text).entities.size(), 1000U);

    // The third member limits how much the run may write. One byte less than the whole file fails
    // only at the very end, so success must not be reported before the last byte is written.
    for (const std::size_t room : {text.size() / 2, text.size() - 1}) {
        const run_result result = box.run({"igeswrite", "part"}, {"", {}, room});
        EXPECT_EQ(result.status, 1);
        EXPECT_THAT(result.err, HasSubstr("Error writing"));
        // The result of the earlier, successful run must survive the failed one unchanged.
        EXPECT_EQ(box.read("out/part.igs"), text);
        EXPECT_EQ(box.files().size(), 3U);
    }
}

}  // namespace
}  // namespace quintor::test
