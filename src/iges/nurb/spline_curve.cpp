#include "iges/nurb/spline_curve.h"

#include <utility>

#include "dsn/format/checks.h"
#include "iges/nurb/knots.h"

namespace quintor::iges {
namespace {

constexpr std::size_t cubic_degree = 3;

// The factor by which the speed grows from one segment to the next.
double speed_ratio(const cubic_segment& before, const cubic_segment& after) {
    return vec_length(after.t0) / vec_length(before.t1);
}

bool joint_matches(const cubic_segment& before, const cubic_segment& after, double tolerance) {
    if (vec_distance(before.p1, after.p0) > tolerance) return false;
    if (vec_length(before.t1) < zero_tol || vec_length(after.t0) < zero_tol) return false;
    return before.h * vec_distance(before.t1, after.t0 / speed_ratio(before, after)) <= tolerance;
}

// The chord, unless the segment is a loop: its tangents are divided by this length.
double first_length(const cubic_segment& segment) {
    constexpr double loop_ratio = 1e-6;
    const double chord = vec_distance(segment.p0, segment.p1);
    const double reach = segment.h * vec_length(segment.t0);
    return chord < zero_tol || chord < loop_ratio * reach ? 1 : chord;
}

// Whether a run can go on with a segment at this speed. Behind a joint at which the curve is at
// rest but for rounding, tangents and lengths would leave the range that a Spline can hold.
bool speed_suits(const cubic_segment& segment, double speed) {
    constexpr double tangent_limit = 1e5;
    return vec_length(segment.t0) * tangent_limit >= speed &&
           vec_length(segment.t1) <= tangent_limit * speed;
}

// A node must have a tangent. Where the curve comes to rest, it gets one too short to change the
// shape, in the direction in which the curve moves there.
vec3 end_tangent(const vec3& tangent, const vec3& heading) {
    constexpr double shortest = 2 * db_smallest_value;
    if (vec_length(tangent) >= shortest) return tangent;
    return shortest * vec_unit(heading, 0).value_or(vec3{1, 0, 0});
}

// The control points of the segment as a cubic Bezier curve.
std::array<vec3, 4> bezier_points(const cubic_segment& s) {
    return {s.p0, s.p0 + s.h / 3 * s.t0, s.p1 - s.h / 3 * s.t1, s.p1};
}

}  // namespace

cubic_segment power_to_hermite(const cubic_polynomial& c, double h) {
    return {c[0], c[1], c[0] + h * (c[1] + h * (c[2] + h * c[3])),
            c[1] + h * (2 * c[2] + 3 * h * c[3]), h};
}

std::optional<ncurve_body> spline_segments_to_nurb(const spline_segments& curve) {
    if (curve.segments.empty()) return std::nullopt;
    // Bezier segments that share their end points: a breakpoint stands as often as the degree, and
    // an end once more.
    std::vector<double> knots{curve.breakpoints.front()};
    for (const double breakpoint : curve.breakpoints) {
        knots.insert(knots.end(), cubic_degree, breakpoint);
    }
    knots.push_back(curve.breakpoints.back());

    std::vector<vec3> points;
    for (const cubic_segment& segment : curve.segments) {
        const auto bezier = bezier_points(segment);
        points.insert(points.end(), bezier.begin(), bezier.end() - 1);
    }
    points.push_back(curve.segments.back().p1);
    return make_ncurve(std::move(knots), std::move(points));
}

bool is_degenerate(const cubic_segment& segment, double tolerance) {
    return vec_length(segment.t0) < zero_tol && vec_length(segment.t1) < zero_tol &&
           vec_distance(segment.p0, segment.p1) <= tolerance;
}

std::vector<spline_segments> split_into_runs(const spline_segments& curve, double tolerance) {
    std::vector<spline_segments> runs;
    double speed = 0;  // as run_to_spline will find it
    for (std::size_t i = 0; i < curve.segments.size(); ++i) {
        const cubic_segment& segment = curve.segments[i];
        if (is_degenerate(segment, tolerance)) continue;
        const bool matches = i > 0 && joint_matches(curve.segments[i - 1], segment, tolerance);
        if (matches) speed *= speed_ratio(curve.segments[i - 1], segment);
        if (!matches || !speed_suits(segment, speed)) {
            runs.push_back({{curve.breakpoints[i]}, {}});
            speed = first_length(segment) / segment.h;
        }
        runs.back().breakpoints.push_back(curve.breakpoints[i + 1]);
        runs.back().segments.push_back(segment);
    }
    return runs;
}

spline_body run_to_spline(std::span<const cubic_segment> run) {
    // Two segments share the tangent of their node, so a change of speed goes into the lengths.
    double speed = first_length(run.front()) / run.front().h;
    std::vector<db_spline_node> nodes;
    for (std::size_t i = 0; i < run.size(); ++i) {
        if (i > 0) speed *= speed_ratio(run[i - 1], run[i]);
        nodes.push_back({run[i].p0, run[i].t0 / speed, run[i].h * speed});
    }
    nodes.push_back({run.back().p1, run.back().t1 / speed, nodes.back().length});

    const auto first = bezier_points(run.front());
    const auto last = bezier_points(run.back());
    nodes.front().t = end_tangent(nodes.front().t, first[2] - first[0]);
    nodes.back().t = end_tangent(nodes.back().t, last[3] - last[1]);
    return make_spline(std::move(nodes));
}

}  // namespace quintor::iges
