/*
 * Checks, tidies, builds and merges knot vectors. Counting and merging both consume the interior
 * knots from the front through take_up_to, whose binary search needs them ascending. Both also
 * rely on clamped ends, because interior drops the first and last `order` knots without looking at
 * them.
 */
#include "iges/nurb/knots.h"

#include <limits>

namespace quintor::iges {
namespace {

using knot_view = std::span<const double>;

knot_view interior(knot_view knots, std::size_t order) {
    return knots.subspan(order, knots.size() - 2 * order);
}

double first_or_infinity(knot_view knots) {
    return knots.empty() ? std::numeric_limits<double>::infinity() : knots.front();
}

// Removes the knots up to the limit from the front of the view, and returns them.
knot_view take_up_to(knot_view& knots, double limit) {
    const knot_view taken(knots.begin(), std::ranges::upper_bound(knots, limit));
    knots = knots.subspan(taken.size());
    return taken;
}

void append(std::vector<double>& to, knot_view knots) {
    to.insert(to.end(), knots.begin(), knots.end());
}

}  // namespace

knot_check check_knot_vector(knot_view knots, std::size_t order) {
    if (knots.size() < 2 * order) return knot_check::empty_range;
    const knot_range range = natural_range(knots, order);
    // Negated so that a NaN range fails too. As this precedes the sort test, 1 1 0 0 of order 2
    // counts as empty, not decreasing.
    if (!(range.end - range.start >= zero_tol)) return knot_check::empty_range;
    return std::ranges::is_sorted(knots) ? knot_check::good : knot_check::decreasing;
}

void snap_close_knots(std::span<double> knots) {
    for (std::size_t i = 1; i < knots.size(); ++i) {
        // The predecessor is already snapped, so a run is measured from its first knot and cannot
        // drift: in units of zero_tol, 0 0.6 1.2 becomes 0 0 1.2.
        if (knots[i] - knots[i - 1] < zero_tol) knots[i] = knots[i - 1];
    }
}

std::size_t count_interior_breaks(knot_view knots, std::size_t order) {
    std::size_t breaks = 0;
    for (knot_view rest = interior(knots, order); !rest.empty(); ++breaks) {
        take_up_to(rest, rest.front() + zero_tol);
    }
    return breaks;
}

std::vector<double> write_segment_knots(double start, double end, std::size_t order,
                                        std::size_t n) {
    std::vector<double> knots(order, start);
    const double step = (end - start) / static_cast<double>(n);
    for (std::size_t i = 1; i < n; ++i) {
        const double next = knots.back() + step;
        // Order 3 with two segments from 0 to 1 gives 0 0 0 0.5 0.5 1 1 1.
        knots.insert(knots.end(), order - 1, next);
    }
    knots.insert(knots.end(), order, end);
    return knots;
}

merged_knots merge_knot_vectors(knot_view a, knot_view b, std::size_t order, double tolerance) {
    merged_knots merged;
    append(merged.knots, a.first(order));
    knot_view rest_a = interior(a, order);
    knot_view rest_b = interior(b, order);
    while (!rest_a.empty() || !rest_b.empty()) {
        const double value = std::min(first_or_infinity(rest_a), first_or_infinity(rest_b));
        const knot_view in_a = take_up_to(rest_a, value + tolerance);
        const knot_view in_b = take_up_to(rest_b, value + tolerance);
        // The vector that repeats the knot more often supplies it, and the surplus is missing in
        // the other. Interiors 0.3 0.3 and 0.3 0.6 merge to 0.3 0.3 0.6, with 0.3 missing in b and
        // 0.6 in a.
        if (in_a.size() >= in_b.size()) {
            append(merged.knots, in_a);
            append(merged.missing_in_b, in_a.subspan(in_b.size()));
        } else {
            append(merged.knots, in_b);
            append(merged.missing_in_a, in_b.subspan(in_a.size()));
        }
    }
    append(merged.knots, a.last(order));
    return merged;
}

}  // namespace quintor::iges
