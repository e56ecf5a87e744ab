#include "iges/nurb/curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace quintor::iges {
namespace {

// The weights of a polynomial curve are all alike and play no part.
std::vector<weighted_point> weights_to_homogeneous(const ncurve_body& curve) {
    std::vector<weighted_point> points(curve.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double w = is_rational(curve) ? curve.weights[i] : 1;
        points[i] = {w * curve.points[i], w};
    }
    return points;
}

// A curve like the model, over the natural range of other knots.
ncurve_body weights_from_homogeneous(const ncurve_body& model, std::vector<double> knots,
                                     std::span<const weighted_point> homogeneous) {
    std::vector<vec3> points;
    std::vector<double> weights;
    for (const weighted_point& h : homogeneous) {
        points.push_back(is_rational(model) ? h.p / h.w : h.p);
        weights.push_back(is_rational(model) ? h.w : model.weights.front());
    }
    ncurve_body curve = make_ncurve(std::move(knots), std::move(points), std::move(weights));
    curve.head.flag1 = model.head.flag1;
    return curve;
}

// The polar form of the polynomial piece that starts at or holds `from`, at as many arguments as
// the curve's degree. Over any finer knot vector, control point j of the same curve is the polar
// form from knot j at the knots that follow it.
//
// The shares of the control points are built up in the order of the arguments (the Oslo algorithm).
// For ascending knots none is then negative, so that a very short span costs no accuracy.
weighted_point blossom(std::span<const double> knots, std::span<const weighted_point> points,
                       double from, std::span<const double> arguments) {
    const std::size_t degree = arguments.size();
    const std::size_t span = find_knot_span(knots, degree + 1, from).index;
    std::array<double, max_nurb_order> share{1};
    for (std::size_t level = 1; level <= degree; ++level) {
        double carried = 0;
        for (std::size_t i = 0; i < level; ++i) {
            const double low = knots[span + 1 + i - level];
            const double ratio = (arguments[level - 1] - low) / (knots[span + 1 + i] - low);
            const double passed_on = ratio * share[i];
            share[i] = carried + (share[i] - passed_on);
            carried = passed_on;
        }
        share[level] = carried;
    }
    weighted_point sum{{}, 0};
    for (std::size_t i = 0; i <= degree; ++i) {
        sum.p += share[i] * points[span - degree + i].p;
        sum.w += share[i] * points[span - degree + i].w;
    }
    return sum;
}

// The curve over knots that, within their own range, include all of its own.
ncurve_body with_finer_knots(const ncurve_body& curve, std::vector<double> knots) {
    if (knots == curve.knots) return curve;
    const std::size_t order = curve.head.order;
    const std::vector<weighted_point> old_points = weights_to_homogeneous(curve);
    std::vector<weighted_point> points(knots.size() - order);
    for (std::size_t j = 0; j < points.size(); ++j) {
        points[j] =
            blossom(curve.knots, old_points, knots[j], std::span(knots).subspan(j + 1, order - 1));
    }
    return weights_from_homogeneous(curve, std::move(knots), points);
}

// A cut beside a knot would leave a span of no length.
double snapped_to_knot(std::span<const double> knots, double t) {
    const auto knot = std::ranges::upper_bound(knots, t - zero_tol);
    return knot != knots.end() && *knot < t + zero_tol ? *knot : t;
}

// The first or last control point. It lies on the curve only when the knots are clamped.
weighted_point nurb_end_point(const ncurve_body& curve, curve_end end) {
    const std::size_t i = end == curve_end::first ? 0 : curve.points.size() - 1;
    return {curve.points[i], curve.weights[i]};
}

// False when a weight falls below zero_tol.
bool scale_weights(ncurve_body& curve, double factor) {
    for (double& weight : curve.weights) weight *= factor;
    return std::ranges::all_of(curve.weights, [](double weight) { return weight >= zero_tol; });
}

// A clamped curve with one degree more; each distinct knot appears once more.
ncurve_body elevate_degree_once(ncurve_body curve) {
    const std::size_t order = curve.head.order;
    snap_close_knots(curve.knots);
    std::vector<double> knots;
    knots.reserve(curve.knots.size() + count_interior_breaks(curve.knots, order) + 2);
    for (const double knot : curve.knots) {
        if (knots.empty() || knot != knots.back()) knots.push_back(knot);
        knots.push_back(knot);
    }

    // The polar form of the higher degree is the mean over the ways of leaving one argument out.
    const std::vector<weighted_point> old_points = weights_to_homogeneous(curve);
    std::vector<weighted_point> points(knots.size() - (order + 1));
    std::vector<double> arguments(order - 1);
    for (std::size_t j = 0; j < points.size(); ++j) {
        weighted_point sum{{}, 0};
        for (std::size_t left_out = 0; left_out < order; ++left_out) {
            for (std::size_t i = 0; i < arguments.size(); ++i) {
                arguments[i] = knots[j + 1 + (i < left_out ? i : i + 1)];
            }
            const weighted_point term = blossom(curve.knots, old_points, knots[j], arguments);
            sum = {sum.p + term.p, sum.w + term.w};
        }
        points[j] = {sum.p / static_cast<double>(order), sum.w / static_cast<double>(order)};
    }
    points.front() = old_points.front();
    points.back() = old_points.back();
    return weights_from_homogeneous(curve, std::move(knots), points);
}

void append_tail(auto& to, const auto& from) { to.insert(to.end(), from.begin() + 1, from.end()); }

// Two clamped curves of one order as one, in which the last point of the first stands for the first
// point of the second. The parameters of the second are shifted to follow those of the first.
ncurve_body join_nurb_curves(ncurve_body first, const ncurve_body& second) {
    const double shift = first.head.endu - second.head.startu;
    first.knots.pop_back();
    for (std::size_t i = second.head.order; i < second.knots.size(); ++i) {
        first.knots.push_back(second.knots[i] + shift);
    }
    append_tail(first.points, second.points);
    append_tail(first.weights, second.weights);
    ncurve_body joined =
        make_ncurve(std::move(first.knots), std::move(first.points), std::move(first.weights));
    joined.head.startu = first.head.startu;
    joined.head.flag1 = first.head.flag1 | second.head.flag1;
    return joined;
}

}  // namespace

std::optional<vec3> curve_end_point(const ncurve_body& curve, curve_end end) {
    const auto clamped = nurb_curve_segment(curve);
    if (!clamped) return std::nullopt;
    return nurb_end_point(*clamped, end).p;
}

bool reparam_knots(ncurve_body& curve, double start, double end) {
    const knot_range old = natural_range(curve.knots, curve.head.order);
    if (old.end - old.start < zero_tol || end - start < zero_tol) return false;
    const auto map = [&](double& t) {
        t = std::lerp(start, end, (t - old.start) / (old.end - old.start));
    };
    std::ranges::for_each(curve.knots, map);
    map(curve.head.startu);
    map(curve.head.endu);
    return true;
}

void reverse_nurb_curve(ncurve_body& curve) {
    const knot_range range = natural_range(curve.knots, curve.head.order);
    const auto mirror = [&](double& t) { t = range.start + (range.end - t); };
    std::ranges::for_each(curve.knots, mirror);
    mirror(curve.head.startu);
    mirror(curve.head.endu);
    std::swap(curve.head.startu, curve.head.endu);
    std::ranges::reverse(curve.knots);
    std::ranges::reverse(curve.points);
    std::ranges::reverse(curve.weights);
}

std::optional<ncurve_body> nurb_curve_segment(const ncurve_body& curve, double t0, double t1) {
    const std::size_t order = curve.head.order;
    if (!find_knot_span(curve.knots, order, t0).in_range ||
        !find_knot_span(curve.knots, order, t1).in_range) {
        return std::nullopt;
    }
    ncurve_body whole = curve;
    snap_close_knots(whole.knots);
    const knot_range range = natural_range(whole.knots, order);
    t0 = snapped_to_knot(whole.knots, std::max(t0, range.start));
    t1 = snapped_to_knot(whole.knots, std::min(t1, range.end));
    if (t1 - t0 < zero_tol) return std::nullopt;

    std::vector<double> knots(order, t0);
    for (const double knot : whole.knots) {
        // A knot repeated more often than the order only adds a point without influence.
        if (knot > t0 && knot < t1 && knot != knots[knots.size() - order]) knots.push_back(knot);
    }
    knots.insert(knots.end(), order, t1);
    ncurve_body segment = with_finer_knots(whole, std::move(knots));
    segment.head.startu = t0;
    segment.head.endu = t1;
    return segment;
}

ncurve_body refine_knot_vector(const ncurve_body& curve, std::span<const double> insertions) {
    std::vector<double> knots;
    std::ranges::merge(curve.knots, insertions, std::back_inserter(knots));
    return with_finer_knots(curve, std::move(knots));
}

ncurve_body raise_nurb_degree(ncurve_body curve, std::size_t degree) {
    while (curve.head.order <= degree) curve = elevate_degree_once(std::move(curve));
    return curve;
}

std::optional<ncurve_body> join_curve_list(std::span<const ncurve_body> curves, double chain_tol) {
    std::size_t order = 0;
    for (const ncurve_body& curve : curves) order = std::max<std::size_t>(order, curve.head.order);

    std::optional<ncurve_body> joined;
    for (const ncurve_body& curve : curves) {
        const auto clamped = nurb_curve_segment(curve);
        if (!clamped) return std::nullopt;
        ncurve_body next = raise_nurb_degree(*clamped, order - 1);
        if (joined) {
            const weighted_point end = nurb_end_point(*joined, curve_end::last);
            const weighted_point start = nurb_end_point(next, curve_end::first);
            if (vec_distance(end.p, start.p) > chain_tol) return std::nullopt;
            if (!scale_weights(next, end.w / start.w)) return std::nullopt;
            next = join_nurb_curves(std::move(*joined), next);
        }
        if (next.points.size() > db_max_count) return std::nullopt;
        joined = std::move(next);
    }
    return joined;
}

}  // namespace quintor::iges
