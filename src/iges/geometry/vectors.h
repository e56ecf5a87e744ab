// What igesload needs of vectors and planes beyond util/vec3.h and util/inccalc.h. The functions
// there take zero_tol, or cfg_settings::calc(), as their tolerance.
#pragma once

#include <optional>

#include "iges/settings/settings.h"
#include "util/inccalc.h"

namespace quintor::iges {

constexpr vec3 vec_lincomb(const vec3& a, double s, const vec3& b, double t) {
    return s * a + t * b;
}

inline double vec_cross_length(const vec3& a, const vec3& b) { return vec_length(vec_cross(a, b)); }

inline double vec_length_xy(const vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

constexpr double xy_distance_sq(const vec3& a, const vec3& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
}

// All of v divided by the length of its x and y; none when that is below zero_tol.
std::optional<vec3> vec_normalize_xy(const vec3& v);

// What is left of v without its part along the unit vector u.
constexpr vec3 vec_remove_component(const vec3& v, const vec3& u) { return vec_reject(v, u); }

// A unit vector at a right angle to the unit vector n, by the arbitrary-axis rule.
vec3 perpendicular(const vec3& n);

// From a curve's first and second derivative; very large where the curve stands still.
double curve_curvature(const vec3& d1, const vec3& d2);

// Whether, in the xy plane, a comes before b counter-clockwise from ref. All are of unit length.
// The direction of ref itself comes last.
bool ccw_angle_less(const vec3& a, const vec3& ref, const vec3& b);

// The points x with normal . x + d = 0.
struct plane {
    vec3 normal;
    double d = 0;
};

constexpr plane plane_from_point_normal(const vec3& point, const vec3& normal) {
    return {normal, -vec_dot(normal, point)};
}

constexpr vec3 project_point_to_plane(const plane& onto, const vec3& p) {
    return p - (vec_dot(onto.normal, p) + onto.d) / vec_length_sq(onto.normal) * onto.normal;
}

// Where the line meets the plane through the origin with that normal; none when they are parallel.
std::optional<vec3> intersect_line_plane(const vec3& p, const vec3& dir, const vec3& normal);

}  // namespace quintor::iges
