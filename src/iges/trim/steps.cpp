/*
 * Limits steps along a curve from its curvature, its speed and the spans of the surface.
 * chord_step chains the first two: it evaluates the curve, gets a chord length from the curvature
 * there and divides that by the speed. path_curvature works from end points and tangents alone,
 * and snap_cell_crossing clips a step made in the parameters.
 */
#include "iges/trim/steps.h"

#include <limits>

#include "iges/evaluate/stepping.h"
#include "iges/geometry/vectors.h"

namespace quintor::iges {

// With k = 1 and a tolerance of 0.01 the chord is 2 * sqrt(0.01 * 1.99), about 0.28. A tolerance
// of 1 is cut to a sagitta of 0.2, which gives 1.2. A straight line, k = 0, counts as a circle of
// radius 1 / small_tol.
double chord_for_curvature(double k, double tolerance) {
    constexpr double greatest_share_of_radius = 0.2;
    const double radius = 1 / std::max(k, small_tol);
    const double sagitta = std::min(tolerance, greatest_share_of_radius * radius);
    return 2 * std::sqrt(sagitta * (2 * radius - sagitta));
}

double path_curvature(const vec3& p0, const vec3& t0, const vec3& p1, const vec3& t1) {
    const vec3 chord = p1 - p0;
    const double length_sq = vec_length_sq(chord);
    if (length_sq < small_tol) return 0;
    // A tangent that points backwards counts as one at a right angle.
    const auto across_sq = [&](const vec3& tangent) {
        return vec_dot(tangent, chord) < 0 ? length_sq : vec_length_sq(vec_cross(tangent, chord));
    };
    // The curvature is 2 * sin(angle) / chord, and the cross product with a unit tangent already
    // holds chord * sin(angle), hence the division by the squared length.
    return 2 * std::sqrt(std::max(across_sq(t0), across_sq(t1))) / length_sq;
}

double param_step(double length, double speed) { return length / std::max(speed, small_tol); }

double chord_step(const curve_handle& curve, double t, double tolerance) {
    const curve_point at = curve.eval(t);
    return param_step(chord_for_curvature(curve_curvature(at.d1, at.d2), tolerance),
                      vec_length(at.d1));
}

double snap_cell_crossing(const surface_handle& surface, vec2 from, vec2 step) {
    constexpr double just_ahead = 0.25;  // of the span
    constexpr double endless = std::numeric_limits<double>::infinity();
    uv_range cell;
    for (const std::size_t direction : {along_u, along_v}) {
        const span_table& spans = surface.spans(direction);
        const std::size_t index = spans.index_of(from[direction]);
        const double share = (from[direction] - spans[index].lo) / spans[index].length();
        // Starting within a quarter of a border widens the cell by the neighbouring span, so a
        // start on or just before a border does not shrink the step to almost nothing.
        const std::size_t first = share < just_ahead && index > 0 ? index - 1 : index;
        const std::size_t last = share > 1 - just_ahead ? index + 1 : index;
        cell[direction] = {first > 0 ? spans[first].lo : -endless,
                           last + 1 < spans.count() ? spans[last].hi : endless};
    }
    return clip_uv_segment(from, step, cell);
}

}  // namespace quintor::iges
