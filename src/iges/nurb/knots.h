// Knot vectors. A B-spline of n points and of order k (degree k - 1) has n + k knots and is defined
// on its natural range, from knots[k - 1] to knots[n]. It is clamped when k knots lie at each end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "iges/settings/settings.h"

namespace quintor::iges {

inline constexpr std::size_t min_nurb_order = 2;
inline constexpr std::size_t max_nurb_order = 21;

// How far outside the natural range a parameter still counts as inside.
inline constexpr double knot_range_slack = 100 * zero_tol;

struct knot_range {
    double start = 0;
    double end = 0;
};

inline knot_range natural_range(std::span<const double> knots, std::size_t order) {
    return {knots[order - 1], knots[knots.size() - order]};
}

struct knot_span {
    std::size_t index = 0;  // knots[index] < knots[index + 1]
    bool in_range = false;
};

// The span that holds t: at a knot the one that starts there, at the end of the range the last.
// Outside the range it is the nearest span.
inline knot_span find_knot_span(std::span<const double> knots, std::size_t order, double t) {
    const knot_range range = natural_range(knots, order);
    const double inside = std::max(t, range.start);
    const auto beyond =
        std::partition_point(knots.begin() + static_cast<std::ptrdiff_t>(order),
                             knots.end() - static_cast<std::ptrdiff_t>(order),
                             [&](double knot) { return knot <= inside && knot < range.end; });
    return {static_cast<std::size_t>(beyond - knots.begin()) - 1,
            t >= range.start - knot_range_slack && t <= range.end + knot_range_slack};
}

enum class knot_check { good, empty_range, decreasing };

// Everything else in this folder expects knots that are good.
knot_check check_knot_vector(std::span<const double> knots, std::size_t order);

// Gives the knots of each run that is equal within zero_tol the very same value.
void snap_close_knots(std::span<double> knots);

// The number of distinct knot values between the ends of a clamped vector.
std::size_t count_interior_breaks(std::span<const double> knots, std::size_t order);

// The clamped knots of n Bezier segments that have equal shares of the range and share end points.
std::vector<double> write_segment_knots(double start, double end, std::size_t order, std::size_t n);

struct merged_knots {
    std::vector<double> knots;
    std::vector<double> missing_in_a;
    std::vector<double> missing_in_b;
};

// The union of two clamped vectors of one order and one range. Knots within `tolerance` of each
// other count as the same.
merged_knots merge_knot_vectors(std::span<const double> a, std::span<const double> b,
                                std::size_t order, double tolerance);

}  // namespace quintor::iges
