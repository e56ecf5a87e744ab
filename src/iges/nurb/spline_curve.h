// The parametric spline curve of IGES: a chain of cubics that need not meet smoothly, or at all.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "dsn/format/items.h"

namespace quintor::iges {

// A cubic by its end points and its derivatives there, over a parameter interval of length h.
struct cubic_segment {
    vec3 p0;
    vec3 t0;
    vec3 p1;
    vec3 t1;
    double h = 0;
};

// The coefficients of 1, s, s^2 and s^3.
using cubic_polynomial = std::array<vec3, 4>;

// The polynomial for s from 0 to h.
cubic_segment power_to_hermite(const cubic_polynomial& c, double h);

struct spline_segments {
    std::vector<double> breakpoints;  // one more than there are segments
    std::vector<cubic_segment> segments;
};

// One cubic NURB with the curve's own parameters. Where two segments do not meet, the start of the
// later one stands for both. None without a segment.
std::optional<ncurve_body> spline_segments_to_nurb(const spline_segments& curve);

// A segment that stays within the tolerance of one point and has no speed at either end.
bool is_degenerate(const cubic_segment& segment, double tolerance);

// The runs of segments that meet in position and direction within the tolerance. A joint at
// which the curve comes to rest ends a run; so does a degenerate segment, which belongs to none.
std::vector<spline_segments> split_into_runs(const spline_segments& curve, double tolerance);

// The Spline of one such run. Its parameter is i at breakpoint i, and linear in between.
spline_body run_to_spline(std::span<const cubic_segment> run);

}  // namespace quintor::iges
