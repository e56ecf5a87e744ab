/*
 * Builds toolpath records from plain numbers and runs postgen in this process on a format and a
 * toolpath. Every run has its own sandbox, where the two inputs are written first and the NC
 * program is read back afterwards. The program is also turned into one line of text, with "|" for
 * each line end, for the tests to compare.
 */
#include "post/harness.h"

#include "post/postgen.h"

namespace quintor::test {
namespace {

vec3f at(double x, double y, double z = 0) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

inc_record move(inc_code code, double x, double y, double z) { return {code, at(x, y, z)}; }

inc_record arc(inc_code sense, double centre_x, double centre_y, double x, double y) {
    // The radius comes from the end of the arc. The start is wherever the previous record left the
    // tool, so a test can give an arc that starts off its circle.
    const auto radius = static_cast<float>(std::hypot(x - centre_x, y - centre_y));
    return {sense, inc_arc{at(centre_x, centre_y), {0, 0, 1}, at(x, y), radius}};
}

inc_record tool(int number, inc_tool_change change) {
    // The number given here replaces the one in `change`.
    change.tool_number = static_cast<std::int16_t>(number);
    return {INC_TOOL_CHANGE, change};
}

inc_record text(inc_code code, std::string characters) {
    // Pads an odd text with one null character to an even length: "G55" becomes four characters,
    // "M8" stays at two.
    characters.resize(characters.size() + characters.size() % 2);
    return {code, characters};
}

inc_record hole(float x, float y, float top, float bottom) {
    return {INC_HOLE, inc_hole{{x, y, top}, bottom}};
}

std::string blocks_of(std::string_view nc) {
    std::string blocks;
    for (const char c : nc) {
        // Takes off a single blank, so a second one before the line end would show in the
        // comparison.
        if (c == '\n' && blocks.ends_with(' ')) blocks.pop_back();
        blocks += c == '\n' ? '|' : c;
    }
    return blocks;
}

posted post_bytes(std::string_view format, std::string_view toolpath, std::string_view input) {
    const sandbox box;
    box.write("postform.luc", format);
    box.write("part.inc", toolpath);
    const run_result run = run_in_process(postgen_main, {"postgen", "part", "1"}, input);
    // A run that left no NC program gives empty text, and the test can still look at the status
    // and the console.
    const std::string nc = box.exists("part.NCC") ? box.read("part.NCC") : "";
    return {run, nc, blocks_of(nc)};
}

posted post(std::string_view more_lines, const records& toolpath, std::string_view input) {
    // The extra lines go last, so that they win over those of the plain machine.
    return post_bytes(std::string(plain_machine).append(more_lines), toolpath_file(toolpath),
                      input);
}

void expect_failure(const run_result& run, std::string_view message) {
    EXPECT_EQ(run.status, 1) << message;
    EXPECT_THAT(run.out, HasSubstr(std::string(message)));
}

}  // namespace quintor::test
