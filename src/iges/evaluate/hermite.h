// The design file's own curves and surfaces: the Spline, a chain of cubic Hermite segments, and the
// Surface, a grid of bicubic Hermite patches. Both have one unit of parameter between two nodes, at
// least two nodes each way, and are evaluated at their ends for a parameter beyond them.
#pragma once

#include "iges/evaluate/kernel.h"

namespace quintor::iges {

inline constexpr std::size_t hermite_degree = 3;

// The cubic with these ends and derivatives, for s from 0 to 1.
struct hermite_segment {
    vec3 p0;
    vec3 p1;
    vec3 d0;
    vec3 d1;

    curve_point at(double s) const;
};

curve_point spline_point(const spline_body& spline, double t, piece side = piece::after);

// The squared distance of the target from the segment, sought from the parameter s on. The search
// ends early once the distance is below `near_enough`.
double segment_closest_param(const vec3& target, const hermite_segment& segment, double s,
                             double near_enough);

surface_point hermite_patch_point(const surface_body& surface, vec2 uv);

// The point and two derivatives of the surface's curve through uv in one direction.
curve_point hermite_patch_point(const surface_body& surface, vec2 uv, std::size_t direction);

}  // namespace quintor::iges
