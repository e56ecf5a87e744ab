// Circular arcs as chains of rational quadratic segments of at most a quarter turn each.
//
// With the knots of write_segment_knots, the parameter is proportional to the angle at the ends and
// the middle of each segment, but not between them. In a segment of sweep H, the point at the angle
// a from the middle has the local parameter 1/2 + tan(a/2) / (2 tan(H/4)), of 0 to 1.
#pragma once

#include <vector>

#include "iges/nurb/curves.h"

namespace quintor::iges {

inline constexpr std::size_t arc_order = 3;

struct rotation_axis {
    vec3 point;
    vec3 direction;  // of unit length; angles grow counter-clockwise about it
};

std::size_t arc_segment_count(double angle);

// The 2n + 1 control points, not multiplied by their weights, of the path of a point that turns
// about the axis from one angle to the other. At the angle 0 it is where it is given.
std::vector<weighted_point> arc_control_points(const weighted_point& point,
                                               const rotation_axis& axis, double start_angle,
                                               double end_angle);

// The rational curve of such points, whose segments have equal shares of the range.
ncurve_body quadratic_chain(std::span<const weighted_point> points, knot_range range);

}  // namespace quintor::iges
