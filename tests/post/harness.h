// A plain machine, short ways to write toolpath records, and a run of postgen on both.
#pragma once

#include <string>
#include <vector>

#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {

using records = std::vector<inc_record>;

// Lines may be added to it; a keyword that comes again takes its new value.
inline constexpr std::string_view plain_machine = R"(NAME Plain
N >4
G >2
X ->4.>4
Y ->4.>4
Z ->4.>4
I ->4.>4
J ->4.>4
R ->4.>4
F >4.>4
S >5
T >2
M >2
HCODE X
VCODE Y
FEEDCODE F
RAPID G<0>
FEED G<1>
CW G<2>
CCW G<3>
CTRCODE I J
CTRINCREMENTAL? Y
COMMENT ( )
DCOMP 41 42 40
)";

inline constexpr std::string_view tool_changes =
    "1STTOOLCHANGE\nG<0> X<H> Y<V> T<TOOL>\nEND\nTOOLCHANGE\nG<0> X<H> Y<V> T<TOOL> M<6>\nEND\n";

inc_record move(inc_code code, double x, double y, double z = 0);
inline inc_record rapid(double x, double y, double z = 0) { return move(INC_RAPID, x, y, z); }
inline inc_record line(double x, double y) { return move(INC_LINEAR, x, y); }
inc_record arc(inc_code sense, double centre_x, double centre_y, double x, double y);
inline inc_record feed(float rate) { return {INC_FEED_RATE, rate}; }
inc_record tool(int number, inc_tool_change change = {});
inc_record text(inc_code code, std::string characters);
inc_record hole(float x, float y, float top, float bottom);
inline inc_record cycle_off() { return {INC_CYCLE_OFF, std::monostate{}}; }

struct posted : run_result {
    std::string bytes;   // of the NC program
    std::string blocks;  // its lines without their last blank, and "|" for each line end
};

// Runs "postgen part 1" in a folder of its own.
posted post_bytes(std::string_view format, std::string_view toolpath, std::string_view input = {});

// The same for the plain machine with more lines.
posted post(std::string_view more_lines, const records& toolpath, std::string_view input = {});

std::string blocks_of(std::string_view nc);

// The run ended with status 1 and said so on the console.
void expect_failure(const run_result& run, std::string_view message);

}  // namespace quintor::test
