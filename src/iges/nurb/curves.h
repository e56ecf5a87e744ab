// Operations on NURB curves: cutting, reversing, refining, raising the degree and joining. None of
// them changes the shape of a curve, and only those that say so change its parameters.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "dsn/format/items.h"
#include "iges/nurb/knots.h"

namespace quintor::iges {

struct weighted_point {
    vec3 p;
    double w = 1;
};

inline bool is_rational(const ncurve_body& curve) { return (curve.head.flag1 & DB_RATIONAL) != 0; }

enum class curve_end { first, last };

// Where the curve starts or ends, whatever its knots; none when its range is empty.
std::optional<vec3> curve_end_point(const ncurve_body& curve, curve_end end);

// Maps the knots and the limits linearly, so that the natural range becomes [start, end]. False
// when either range is empty.
bool reparam_knots(ncurve_body& curve, double start, double end);

// The curve runs the other way over the same natural range.
void reverse_nurb_curve(ncurve_body& curve);

// The part from t0 to t1, clamped at both ends. None when that is empty or leaves the natural range
// by more than knot_range_slack.
std::optional<ncurve_body> nurb_curve_segment(const ncurve_body& curve, double t0, double t1);

// The part between the curve's own limits.
inline std::optional<ncurve_body> nurb_curve_segment(const ncurve_body& curve) {
    return nurb_curve_segment(curve, curve.head.startu, curve.head.endu);
}

// A clamped curve with further knots, which must be sorted and lie inside its range.
ncurve_body refine_knot_vector(const ncurve_body& curve, std::span<const double> insertions);

// A clamped curve raised to at least the degree, which must be below max_nurb_order.
ncurve_body raise_nurb_degree(ncurve_body curve, std::size_t degree);

// Any curves as one clamped curve, each between its own limits and in the order given. None when
// one does not start within `chain_tol` of the end of its predecessor, or when a NURB Curve cannot
// hold the result.
std::optional<ncurve_body> join_curve_list(std::span<const ncurve_body> curves, double chain_tol);

}  // namespace quintor::iges
