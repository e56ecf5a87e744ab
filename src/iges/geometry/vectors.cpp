/*
 * Small vector constructions that choose their own answer or give none where the plain formula
 * would break down.
 */
#include "iges/geometry/vectors.h"

namespace quintor::iges {

vec3 perpendicular(const vec3& n) {
    constexpr double near_z = 1.0 / 64;
    // The limit applies to the components as they are, so n should have unit length; (0, 0, 1)
    // gives (1, 0, 0).
    const bool along_z = std::abs(n.x) < near_z && std::abs(n.y) < near_z;
    return vec_normalize(vec_cross(along_z ? vec3{0, 1, 0} : vec3{0, 0, 1}, n), zero_tol);
}

double curve_curvature(const vec3& d1, const vec3& d2) {
    const double speed_sq = vec_length_sq(d1);
    if (speed_sq < small_tol) return 1 / zero_tol;
    return vec_cross_length(d1, d2) / (speed_sq * std::sqrt(speed_sq));
}

std::optional<vec3> intersect_line_plane(const vec3& p, const vec3& dir, const vec3& normal) {
    const double approach = vec_dot(dir, normal);
    if (std::abs(approach) < zero_tol) return std::nullopt;
    // The plane passes through the origin, so p must be given relative to a point on it.
    return p - vec_dot(p, normal) / approach * dir;
}

}  // namespace quintor::iges
