/*
 * Lays out grids of control points in which u varies fastest, so point (iu, iv) is at iv * width +
 * iu. The two straight sweeps join a pair of matching rows linearly in v, while the revolution
 * computes an arc of points for each control point of its curve. Each builder then fills the
 * header, where flag1 must be assigned before the display flags are added to it.
 */
#include "iges/nurb/surfaces.h"

#include <algorithm>
#include <utility>

namespace quintor::iges {
namespace {

constexpr std::uint16_t knot_display_count = 3;

// Knots of two rails that lie this close, on a range of 1, are one knot of the surface.
constexpr double rail_knot_tol = 1e-6;

// A count of 1 or less becomes 3, 5 stays 5, and one above db_max_count is cut to it before the
// narrowing cast.
std::uint16_t stored_count(int count) {
    if (count <= 1) return knot_display_count;
    return static_cast<std::uint16_t>(std::min(count, int{db_max_count}));
}

// The surface that is linear in v between two rows of control points.
nsurf_body between_rows(std::vector<double> uknots, const ncurve_body& row0,
                        const ncurve_body& row1) {
    // Both rows must have equally many points and fit uknots, since row0 alone gives the width of
    // the grid. Two rows with the knots 0, 0, 1, 1 make v of order 2.
    std::vector<vec3> points = row0.points;
    points.insert(points.end(), row1.points.begin(), row1.points.end());
    std::vector<double> weights = row0.weights;
    weights.insert(weights.end(), row1.weights.begin(), row1.weights.end());
    return make_nsurf(row0.points.size(), std::move(uknots), {0, 0, 1, 1}, std::move(points),
                      std::move(weights));
}

// A swept surface has the limits and the flags of its curve, and those of the display.
void inherit_from_curve(db_nsurf& head, const db_ncurve& curve, display_counts display) {
    head.startu = curve.startu;
    head.endu = curve.endu;
    head.flag1 = curve.flag1;
    init_nsurf_header(head, display);
}

// Equal degree and a range of 0 to 1 let the knots of two curves be compared. A line paired with a
// cubic comes in with order 4 and is raised to degree 3.
std::optional<ncurve_body> as_rail(const ncurve_body& curve, std::size_t order) {
    const auto clamped = nurb_curve_segment(curve);
    if (!clamped) return std::nullopt;
    ncurve_body rail = raise_nurb_degree(*clamped, order - 1);
    if (!reparam_knots(rail, 0, 1)) return std::nullopt;
    return rail;
}

}  // namespace

db_surf_display surface_display(display_counts counts) {
    const int flags = (counts.u <= 1 ? DB_UKNOTS : 0) | (counts.v <= 1 ? DB_VKNOTS : 0);
    return {stored_count(counts.u), stored_count(counts.v), static_cast<std::uint16_t>(flags)};
}

void init_nsurf_header(db_nsurf& head, display_counts counts) {
    const db_surf_display display = surface_display(counts);
    head.mu = display.mu;
    head.mv = display.mv;
    head.flag1 |= display.flag1;
}

std::optional<nsurf_body> tabcyl_nurb_surface(const ncurve_body& directrix, const vec3& direction,
                                              display_counts display) {
    if (vec_length(direction) < zero_tol) return std::nullopt;
    ncurve_body moved = directrix;
    for (vec3& point : moved.points) point += direction;
    nsurf_body surface = between_rows(directrix.knots, directrix, moved);
    inherit_from_curve(surface.head, directrix.head, display);
    return surface;
}

std::optional<nsurf_body> revolution_nurb_surface(const ncurve_body& generatrix,
                                                  const rotation_axis& axis, double start_angle,
                                                  double end_angle, display_counts display) {
    end_angle = std::min(end_angle, start_angle + two_pi);
    // The negated test also turns away NaN angles and an end before the start.
    if (!(end_angle - start_angle >= zero_tol)) return std::nullopt;
    const std::size_t n = arc_segment_count(end_angle - start_angle);
    const std::size_t nptsu = generatrix.points.size();
    // Neighbouring arcs share an end point, so n arcs need 2n + 1 rows: 4 arcs give 9.
    std::vector<vec3> points(nptsu * (2 * n + 1));
    std::vector<double> weights(points.size());
    for (std::size_t iu = 0; iu < nptsu; ++iu) {
        const auto column = arc_control_points({generatrix.points[iu], generatrix.weights[iu]},
                                               axis, start_angle, end_angle);
        for (std::size_t iv = 0; iv < column.size(); ++iv) {
            points[iv * nptsu + iu] = column[iv].p;
            weights[iv * nptsu + iu] = column[iv].w;
        }
    }
    nsurf_body surface = make_nsurf(nptsu, generatrix.knots,
                                    write_segment_knots(start_angle, end_angle, arc_order, n),
                                    std::move(points), std::move(weights));
    inherit_from_curve(surface.head, generatrix.head, display);
    // Added after inherit_from_curve, which overwrites flag1 with the flags of a curve that need
    // not be rational itself.
    surface.head.flag1 |= DB_RATIONAL;
    return surface;
}

std::optional<nsurf_body> ruled_nurb_surface(const ncurve_body& curve1, const ncurve_body& curve2,
                                             bool reverse, display_counts display) {
    const std::size_t order = std::max(curve1.head.order, curve2.head.order);
    const auto rail1 = as_rail(curve1, order);
    auto rail2 = as_rail(curve2, order);
    if (!rail1 || !rail2) return std::nullopt;
    if (reverse) reverse_nurb_curve(*rail2);

    // Reversal has to come first, as it changes where the second rail's knots lie. Each rail then
    // gains the knots it lacks, so both rows get the same width.
    merged_knots merged = merge_knot_vectors(rail1->knots, rail2->knots, order, rail_knot_tol);
    nsurf_body surface =
        between_rows(std::move(merged.knots), refine_knot_vector(*rail1, merged.missing_in_a),
                     refine_knot_vector(*rail2, merged.missing_in_b));
    surface.head.flag1 = is_rational(curve1) || is_rational(curve2) ? DB_RATIONAL : 0;
    init_nsurf_header(surface.head, display);
    return surface;
}

}  // namespace quintor::iges
