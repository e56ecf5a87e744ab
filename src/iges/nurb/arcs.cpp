/*
 * Builds circular arcs as rational quadratic curves: arc_control_points turns a point about an
 * axis, and quadratic_chain adds the knots. Neighbouring segments share an end point, so n
 * segments have 2n + 1 points, and the second function gets n back from that number.
 */
#include "iges/nurb/arcs.h"

#include <cmath>
#include <utility>

namespace quintor::iges {

std::size_t arc_segment_count(double angle) {
    // Just under 1/90, so that a quarter turn with a rounding error is still one segment.
    constexpr double segments_per_degree = 0.011110987655692715;
    // The product is cut to a whole number before 1 is added: 90 degrees give 0.99999 and so 1
    // segment, 91 give 2, and 360 give 4. An angle of 0 still has one segment.
    return static_cast<std::size_t>(to_degrees(std::abs(angle)) * segments_per_degree) + 1;
}

std::vector<weighted_point> arc_control_points(const weighted_point& point,
                                               const rotation_axis& axis, double start_angle,
                                               double end_angle) {
    // The foot of the point on the axis. For a point on the axis itself, x and y are zero and all
    // control points coincide.
    const vec3 center = axis.point + vec_dot(point.p - axis.point, axis.direction) * axis.direction;
    const vec3 x = point.p - center;
    const vec3 y = vec_cross(axis.direction, x);
    const std::size_t n = arc_segment_count(end_angle - start_angle);
    // Keeps its sign, so an end angle below the start makes the path run the other way.
    const double half_sweep = (end_angle - start_angle) / static_cast<double>(2 * n);

    // The middle point of a segment is where the tangents at its ends meet.
    std::vector<weighted_point> points(2 * n + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double angle = start_angle + static_cast<double>(i) * half_sweep;
        // Odd points are the middle ones. In a quarter turn the half sweep is 45 degrees, so the
        // weight is 0.7071 and the point lies 1.4142 radii from the centre. With at most a quarter
        // turn to a segment, the cosine stays well away from 0.
        const double weight = i % 2 == 0 ? 1 : std::cos(half_sweep);
        points[i] = {center + (std::cos(angle) * x + std::sin(angle) * y) / weight,
                     point.w * weight};
    }
    return points;
}

ncurve_body quadratic_chain(std::span<const weighted_point> points, knot_range range) {
    std::vector<vec3> positions;
    std::vector<double> weights;
    for (const weighted_point& point : points) {
        positions.push_back(point.p);
        weights.push_back(point.w);
    }
    // The number of points must be odd: 5 points make 2 segments.
    return make_ncurve(write_segment_knots(range.start, range.end, arc_order, points.size() / 2),
                       std::move(positions), std::move(weights));
}

}  // namespace quintor::iges
