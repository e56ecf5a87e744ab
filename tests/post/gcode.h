// A small G-code reader that works as a control does: it knows only the written numbers.
#pragma once

#include <complex>
#include <string_view>
#include <vector>

namespace quintor::test {

using xy = std::complex<double>;

struct segment {
    int code = 0;  // 0 rapid, 1 line, 2 clockwise, 3 counter-clockwise, 81 a hole
    xy start;
    xy end;  // of a hole: its bottom along X, and its Y
    xy centre;
    double feed = 0;     // F in force
    double spindle = 0;  // S in force, negative for M4, 0 after M5

    bool is_arc() const { return code == 2 || code == 3; }
    double sweep() const;  // signed; a whole turn when the ends are equal
    double length() const;
    xy at(double fraction) const;
    double distance_to(xy p) const;
};

// G0 to G3, G90 and G91, with X, Y and either I and J or R, and F, S, M3 to M5. G81 to G80 drill
// along X at each block's Y and back to the X where the cycle began (G98); under G91 the bottom
// counts from there. The tool starts at the
// origin. What a control would refuse fails the test.
std::vector<segment> read_gcode(std::string_view program, bool incremental_centres);

}  // namespace quintor::test
