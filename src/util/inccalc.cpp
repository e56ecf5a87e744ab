#include "util/inccalc.h"

#include <algorithm>

#include "platform/fatal.h"

namespace quintor {

double safe_acos(double a) { return std::acos(std::clamp(a, -1.0, 1.0)); }

double safe_acos(double a, double _accy) {
    QUINTOR_ASSERT_IN("..\\inccalc", a < 1.0 + _accy);
    QUINTOR_ASSERT_IN("..\\inccalc", a > -1.0 - _accy);
    return safe_acos(a);
}

double vec_angle(const vec3& a, const vec3& b, const calc_tolerances& tol) {
    const double lengths_sq = vec_length_sq(a) * vec_length_sq(b);
    if (lengths_sq < tol.length_sq_floor) return 0;
    return safe_acos(vec_dot(a, b) / std::sqrt(lengths_sq));
}

double line_angle(const vec3& a, const vec3& b, const calc_tolerances& tol) {
    const double angle = vec_angle(a, b, tol);
    return angle > pi / 2 ? pi - angle : angle;
}

double vec_signed_angle(const vec3& a, const vec3& b, const vec3& ref, const calc_tolerances& tol) {
    if (vec_length(a) < tol.accy || vec_length(b) < tol.accy) return 0;
    const vec3 cross = vec_cross(a, b);
    const double sine = vec_length(cross);
    return std::atan2(vec_dot(cross, ref) < 0 ? -sine : sine, vec_dot(a, b));
}

vec3 frame_to_world(const vec3& p, const view_record& frame) {
    return frame_to_world_vector(p + frame.origin, frame);
}

vec3 world_to_frame(const vec3& p, const view_record& frame) {
    return world_to_frame_vector(p, frame) - frame.origin;
}

vec3 frame_to_world_vector(const vec3& v, const view_record& frame) {
    const mat3& r = frame.matrix;
    return {vec_dot(r[0], v), vec_dot(r[1], v), vec_dot(r[2], v)};
}

vec3 world_to_frame_vector(const vec3& v, const view_record& frame) {
    const mat3& r = frame.matrix;
    return v.x * r[0] + v.y * r[1] + v.z * r[2];
}

void frame_set_axes(view_record& frame, const std::array<vec3, 3>& axes) {
    for (std::size_t k = 0; k < axes.size(); ++k) mat3_set_column(axes[k], frame.matrix, k);
}

void frame_clear_origin(view_record& frame) {
    frame.depth = 0;
    frame.origin = {};
}

std::optional<view_record> make_frame(const vec3& xdir, const vec3& ydir,
                                      const calc_tolerances& tol) {
    if (!(line_angle(xdir, ydir, tol) >= tol.min_line_angle)) return std::nullopt;
    const vec3 x = vec_normalize(xdir, tol.accy);
    const vec3 z = vec_normalize(vec_cross(x, vec_normalize(ydir, tol.accy)), tol.accy);
    view_record frame;
    frame_set_axes(frame, {x, vec_cross(z, x), z});
    return frame;
}

view_record make_frame_from_line(const vec3& p, const vec3& q, const vec3& n,
                                 const calc_tolerances& tol) {
    const vec3 x = vec_normalize(p - q, tol.accy);
    view_record frame;
    frame_set_axes(frame, {x, vec_cross(n, x), n});
    return frame;
}

std::optional<view_record> make_arc_frame(const db_arc& arc, const calc_tolerances& tol) {
    auto frame = make_frame(arc.start_dir, vec_cross(arc.normal, arc.start_dir), tol);
    if (frame) frame->depth = world_to_frame(arc.center, *frame).z;
    return frame;
}

vec3 arc_point(const db_arc& arc, double angle) {
    const vec3 across = vec_cross(arc.normal, arc.start_dir);
    return arc.center + arc.radius * (std::cos(angle) * arc.start_dir + std::sin(angle) * across);
}

vec3 arc_end_point(const db_arc& arc, bool at_end) {
    return at_end ? arc_point(arc, arc.angle) : arc.center + arc.radius * arc.start_dir;
}

double arc_sweep(const db_arc& arc, const vec3& end, double tolerance) {
    const auto to_end = vec_unit(vec_reject(end - arc.center, arc.normal), tolerance);
    if (!to_end) return two_pi;
    const double cosine = vec_dot(arc.start_dir, *to_end);
    const double sine = vec_dot(vec_cross(arc.normal, arc.start_dir), *to_end);
    const double angle = std::atan2(sine, cosine);
    if (angle <= 0) return two_pi + angle;
    return cosine > 0 && arc.radius * sine < tolerance ? two_pi : angle;
}

std::optional<line_crossing> intersect_lines(const line3& a, const line3& b,
                                             const calc_tolerances& tol) {
    const auto frame = make_frame(a.direction, b.direction, tol);
    if (!frame) return std::nullopt;
    const auto in_frame = [&](const line3& line) {
        return line3{world_to_frame(line.point, *frame),
                     vec_normalize(world_to_frame_vector(line.direction, *frame), tol.accy)};
    };

    // In the frame, both lines are parallel to the xy plane.
    const line3 first = in_frame(a);
    const line3 second = in_frame(b);
    const double det = vec_cross(second.direction, first.direction).z;
    if (std::abs(det) < tol.accy) return std::nullopt;
    const vec3 offset = second.point - first.point;
    const vec3 on_first = point_on_line(first, vec_cross(second.direction, offset).z / det);
    const vec3 on_second = point_on_line(second, vec_cross(first.direction, offset).z / det);
    return line_crossing{frame_to_world(on_first, *frame), std::abs(on_second.z - on_first.z)};
}

}  // namespace quintor
