// What igesload needs of vectors and planes beyond util/vec3.h and util/inccalc.h. The functions
// there take zero_tol, or cfg_settings::calc(), as their tolerance.
#pragma once

#include <optional>

#include "iges/settings/settings.h"
#include "util/inccalc.h"

namespace quintor::iges {

inline double vec_cross_length(const vec3& a, const vec3& b) { return vec_length(vec_cross(a, b)); }

// What is left of v without its part along the unit vector u.
constexpr vec3 vec_remove_component(const vec3& v, const vec3& u) { return vec_reject(v, u); }

// A unit vector at a right angle to the unit vector n, by the arbitrary-axis rule.
vec3 perpendicular(const vec3& n);

// From a curve's first and second derivative; very large where the curve stands still.
double curve_curvature(const vec3& d1, const vec3& d2);

// Where the line meets the plane through the origin with that normal; none when they are parallel.
std::optional<vec3> intersect_line_plane(const vec3& p, const vec3& dir, const vec3& normal);

}  // namespace quintor::iges
