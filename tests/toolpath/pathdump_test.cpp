/*
 * Checks the text that pathdump prints for toolpaths built from records, and its status and
 * messages when an input cannot be read. The listing depends on earlier records as well as the
 * current one, so many cases hold a short sequence and look for a piece of text that only the
 * right state produces.
 */
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

// Refers to tool 1 of the library. Behind it, a tool change lists its speed as CSS where it would
// otherwise say RPM.
const inc_record lathe_cutter{
    INC_LATHE_CUTTER, inc_lathe_cutter{.tool_flags = inc_tool_flags::of(tool_kind::lathe, 0, true),
                                       .tool_lib_number = 1}};

TEST(Pathdump, ListsRecords) {
    const vec3f p{1, -2, 0.5};
    const vec3f up{0, 0, 1};
    const std::string at = "(1.000000,-2.000000,0.500000)";
    const std::string along = "(0.000000,0.000000,1.000000)";
    const std::string seventy(70, 'x');
    const inc_tool_change change{
        .spindle_speed = -300, .coolant = coolant_kind::on, .units_flags = 3 << 6 | 0x07};
    // An end record does not stop the listing. The linear move after a thread record is a thread
    // move until the cycle is cancelled. Text breaks after 70 characters: 143 become 70, 70 and 3,
    // exactly 70 get one line break and not two, and an empty comment gets none. A record of
    // unknown code is skipped by its size, so the feed rate behind it is still read.
    const struct {
        std::vector<inc_record> records;
        std::string text;
    } cases[] = {
        {{}, " Version : 301\n Author  : \n Title   : \nStart of *.INC file\n"},
        {{{INC_END_OF_FILE, {}}, {INC_RAPID, p}}, "End of file\n\n\nRapid move   " + at + "\n"},
        {{{INC_THREAD, inc_thread{}}, {INC_LINEAR, p}, {INC_CYCLE_OFF, {}}, {INC_LINEAR, p}},
         "Thread move  " + at + "\nCancel thread cycle\nLinear move  " + at + "\n"},
        {{{INC_ARC_CCW, inc_arc{up, up, p, 2}}},
         "Arc ccw move\n   Radius: 2.000000\n   Center: " + along + "\n   End   : " + at},
        {{{INC_HOLE5, inc_hole5{p, -1, up}}},
         "Hole 5    " + at + " " + along + " hole depth -1.000000\n"},
        {{{INC_DRILL_CYCLE, inc_drill_cycle{drill_cycle_kind::custom1}}}, ": Unknown\n"},
        {{{INC_COMMENT, std::string()}, {INC_MULTI_OFF, {}}}, "Comment : Multi off\n"},
        {{{INC_COMMENT, seventy + seventy + "end"}, {INC_INLINE, seventy}, {INC_MULTI_ON, {}}},
         "Comment : " + seventy + "\n" + seventy + "\nend\nInline : " + seventy + "\nMulti on\n"},
        {{{inc_code{230}, "12345678"}, {INC_FEED_RATE, 5.0F}},
         "Type - 230,   Size= 8 ----- skipped\nFeed rate    5.000000 ipm\n"},
        {{{INC_TOOL_CHANGE, change}}, ": Mist\n    Spindle speed      : -300 RPM \n"},
        {{lathe_cutter, {INC_TOOL_CHANGE, change}}, ": -300 CSS \n"},
        {{lathe_cutter, {INC_TOOL_CHANGE, change}, {INC_FEED_RATE, 5.0F}}, " 5.000000 mmpr\n"},
        {{lathe_cutter}, ": 80 degree turning insert\n"},
        {{{INC_CUTTER, inc_cutter{.tool_lib_number = 2}}}, ": 1/4 ball end mill\n"},
        {{{INC_CUTTER, inc_cutter{.tool_lib_number = 9}}}, "Tool not found in library.\n"},
    };
    const sandbox box;
    box.copy_example("quintor.tol");
    for (const auto& c : cases) {
        // The file is written in capitals and asked for as "part", so the lookup has to ignore
        // case and add the extension.
        box.write("PART.INC", toolpath_file(c.records));
        const run_result run = box.run({"pathdump", "part"});
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr(c.text));
    }
}

TEST(Pathdump, GoesOnAfterABadFileAndFails) {
    // This sandbox has no tool library, so listing good.inc ends in "Tool library not found."
    // Output with that end shows that the good file was still listed after the bad one.
    const sandbox box;
    const std::string good = toolpath_file({lathe_cutter});
    box.write("good.inc", good);
    box.write("cut.inc", good.substr(0, good.size() - 1));
    box.write("old.inc", toolpath_file({}, {.version = 300}));
    box.write("text.inc", "text");
    // Only the first entry spells out std::pair; the loop deduces its element type from it, and
    // the bare braces behind it depend on that.
    for (const auto& [name, message] :
         {std::pair{"none", "Can't open none.inc: No such file or directory"},
          {"cut", "Incomplete record in cut.inc\n"},
          {"old", "OLD version of INC file.\n"},
          {"text", "Bad format in inc file.\n"}}) {
        const run_result run = box.run({"pathdump", name, "good"});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_THAT(run.err, EndsWith(message));
        EXPECT_THAT(run.out, EndsWith("Tool library not found.\n"));
    }
    EXPECT_EQ(box.run({"pathdump"}).status, 1);
}

}  // namespace
}  // namespace quintor::test
