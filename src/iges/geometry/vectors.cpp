#include "iges/geometry/vectors.h"

#include <utility>

namespace quintor::iges {
namespace {

// Orders the directions around ref without trigonometry: a sector, and within it whichever of sine
// and cosine changes faster there, signed so that it grows with the angle.
std::pair<int, double> turn_from(const vec3& ref, const vec3& w) {
    constexpr double cos_45 = 0.7071067812;
    const double c = ref.x * w.x + ref.y * w.y;
    const double s = ref.x * w.y - ref.y * w.x;
    if (c > cos_45) return {s > zero_tol ? 0 : 4, s};
    if (c < -cos_45) return {2, -s};
    return s > 0 ? std::pair(1, -c) : std::pair(3, c);
}

}  // namespace

std::optional<vec3> vec_normalize_xy(const vec3& v) {
    const double length = vec_length_xy(v);
    if (!(length >= zero_tol)) return std::nullopt;
    return v / length;
}

vec3 perpendicular(const vec3& n) {
    constexpr double near_z = 1.0 / 64;
    const bool along_z = std::abs(n.x) < near_z && std::abs(n.y) < near_z;
    return vec_normalize(vec_cross(along_z ? vec3{0, 1, 0} : vec3{0, 0, 1}, n), zero_tol);
}

double curve_curvature(const vec3& d1, const vec3& d2) {
    const double speed_sq = vec_length_sq(d1);
    if (speed_sq < small_tol) return 1 / zero_tol;
    return vec_cross_length(d1, d2) / (speed_sq * std::sqrt(speed_sq));
}

bool ccw_angle_less(const vec3& a, const vec3& ref, const vec3& b) {
    return turn_from(ref, a) < turn_from(ref, b);
}

std::optional<vec3> intersect_line_plane(const vec3& p, const vec3& dir, const vec3& normal) {
    const double approach = vec_dot(dir, normal);
    if (std::abs(approach) < zero_tol) return std::nullopt;
    return p - vec_dot(p, normal) / approach * dir;
}

}  // namespace quintor::iges
