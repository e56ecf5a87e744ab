#include "importers/csfload/centered_arc.h"

#include "dsn/format/checks.h"

namespace quintor {
namespace {

// Directions with a smaller sine between them give a plane that rounding can tilt.
constexpr double reliable_sine = 0.01;

// Of the plane of the unit vectors; its sense is still open.
vec3 plane_normal(const vec3& start, const vec3& via, const vec3& end, double accy) {
    const vec3 by_via = vec_cross(start, via);
    const vec3 by_end = vec_cross(start, end);
    const double sine = vec_length(by_via);
    const bool via_serves = sine >= reliable_sine || sine >= vec_length(by_end);
    if (const auto normal = vec_unit(via_serves ? by_via : by_end, accy)) return *normal;
    return vec_unit(vec_reject({0, 0, 1}, start), accy).value_or(vec3{0, 1, 0});
}

}  // namespace

db_arc centered_arc(const arc_points& points, double radius, const calc_tolerances& tol) {
    const auto direction = [&points](const vec3& point) {
        return vec_normalize(point - points.center, db_smallest_value);
    };
    const vec3 start = direction(points.start);
    const vec3 via = direction(points.via);
    const vec3 end = direction(points.end);
    const vec3 normal = plane_normal(start, via, end, tol.accy);

    // From the start, counter-clockwise; 0 for the start itself.
    const auto turn_to = [&](const vec3& to) {
        const double angle = vec_signed_angle(start, to, normal, tol);
        if (std::abs(angle) < tol.accy) return 0.0;
        return angle < 0 ? angle + two_pi : angle;
    };
    const double to_end = turn_to(end);
    if (to_end == 0) return {points.center, normal, start, two_pi, radius};
    if (turn_to(via) <= to_end + tol.accy) return {points.center, normal, start, to_end, radius};
    return {points.center, -normal, start, two_pi - to_end, radius};
}

}  // namespace quintor
