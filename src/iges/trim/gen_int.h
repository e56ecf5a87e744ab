// Runs of points on a surface, and the intersect splines that are made of them: Splines that carry
// a trail of records with the surface's parameters.
#pragma once

#include <span>
#include <vector>

#include "dsn/format/items.h"
#include "iges/evaluate/uv.h"

namespace quintor::iges {

// The most points of one run.
inline constexpr std::size_t inter_capacity = 8191;

struct inter_point {
    vec3 point;
    vec3 tangent;  // of unit length
    vec2 uv;
};

// A smooth piece of a boundary. It has two points or more, none on top of the one before it. They
// are so close that the straight line between their parameters follows the boundary.
struct inter_run {
    std::vector<inter_point> points;

    // Parameters by which the loop goes on to its next run while it stays all but in one place, as
    // it does along a pole.
    std::vector<vec2> tail;

    vec2 last_uv() const { return tail.empty() ? points.back().uv : tail.back(); }
};

// The length of the chords up to each point.
std::vector<double> run_chords(std::span<const inter_point> points);

// The run must have no tail yet.
void reverse_intersect_points(inter_run& run);

// The indices of the points that a Spline needs to stay within the tolerance of all of them.
std::vector<std::size_t> thin_intersect_points(std::span<const inter_point> points,
                                               double tolerance);

// The Spline of a run on the surface at an address, linked to nothing else.
spline_body write_intersect_spline(const inter_run& run, db_link surface, double tolerance);

}  // namespace quintor::iges
