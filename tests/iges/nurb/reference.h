// Curves and surfaces evaluated straight from their definitions: slow, and independent of the code
// under test.
#pragma once

#include <algorithm>
#include <array>
#include <span>

#include "dsn/format/items.h"

namespace quintor::test {

// B-spline i of an order, by the Cox-de Boor recursion; at `end` it is the limit from below.
inline double basis(std::span<const double> knots, std::size_t i, std::size_t order, double t,
                    double end) {
    // Spans are closed on the left and open on the right, except at the end, where this is turned
    // round. With the knots 0, 0, 1, 1 and an end of 1, the span from 0 to 1 thus still counts at
    // t = 1, and the sum of the basis does not drop to zero.
    if (order == 1) {
        return (t < end ? knots[i] <= t && t < knots[i + 1]
                        : knots[i] < end && end <= knots[i + 1]);
    }
    // Repeated knots make these zero; the term is then dropped instead of dividing by zero.
    const double rise = knots[i + order - 1] - knots[i];
    const double fall = knots[i + order] - knots[i + 1];
    return (rise > 0 ? (t - knots[i]) / rise * basis(knots, i, order - 1, t, end) : 0) +
           (fall > 0 ? (knots[i + order] - t) / fall * basis(knots, i + 1, order - 1, t, end) : 0);
}

inline vec3 point_at(const ncurve_body& c, double t) {
    vec3 sum;
    double total = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        // Weights are read only when the flag is set, so a polynomial curve may come without them.
        const double weight = (c.head.flag1 & DB_RATIONAL) != 0 ? c.weights[i] : 1;
        const double share = weight * basis(c.knots, i, c.head.order, t, c.head.endu);
        sum += share * c.points[i];
        total += share;
    }
    return sum / total;
}

// At a share of the range, from 0 to 1.
inline vec3 point_along(const ncurve_body& c, double share) {
    return point_at(c, std::lerp(c.head.startu, c.head.endu, share));
}

inline vec3 point_at(const nsurf_body& s, double u, double v) {
    vec3 sum;
    double total = 0;
    for (std::size_t i = 0; i < s.points.size(); ++i) {
        // Points are stored with u running fastest: with 8 points in u, index 13 is column 5 of
        // row 1.
        const double share = ((s.head.flag1 & DB_RATIONAL) != 0 ? s.weights[i] : 1) *
                             basis(s.uknots, i % s.head.nptsu, s.head.orderu, u, s.head.endu) *
                             basis(s.vknots, i / s.head.nptsu, s.head.orderv, v, s.head.endv);
        sum += share * s.points[i];
        total += share;
    }
    return sum / total;
}

template <typename Value>
Value hermite(const Value& p0, const Value& p1, const Value& t0, const Value& t1, double s) {
    return (1 + 2 * s) * (1 - s) * (1 - s) * p0 + s * s * (3 - 2 * s) * p1 +
           s * (1 - s) * (1 - s) * t0 + s * s * (s - 1) * t1;
}

inline vec3 point_at(const spline_body& spline, double t) {
    // The whole part of t picks the span. The cap puts the last node at s = 1 of the last span:
    // with 3 nodes, t = 2 gives i = 1.
    const auto i = std::min(static_cast<std::size_t>(t), spline.nodes.size() - 2);
    const db_spline_node& a = spline.nodes[i];
    const db_spline_node& b = spline.nodes[i + 1];
    // The length at a span's first node scales the tangents at both of its ends.
    return hermite(a.p, b.p, a.length * a.t, a.length * b.t, t - static_cast<double>(i));
}

inline vec3 point_at(const surface_body& surface, double u, double v) {
    const std::size_t columns = surface.head.ncols;
    const auto i = std::min(static_cast<std::size_t>(u), columns - 2);
    const auto j = std::min<std::size_t>(static_cast<std::size_t>(v), surface.head.nrows - 2);
    const double s = u - static_cast<double>(i);
    const double t = v - static_cast<double>(j);
    const db_surf_node* low = &surface.nodes[j * columns + i];
    const db_surf_node* high = low + columns;
    // The edge lengths are blended across the patch with no slope at either side. The stored
    // tangents are multiplied by them, and the twist uv by both, hu here and hv outside the call.
    const double hu = hermite(low->hu, high->hu, 0.0, 0.0, t);
    const double hv = hermite(low[0].hv, low[1].hv, 0.0, 0.0, s);
    const auto edge = [&](const db_surf_node* n) {
        return hermite(n[0].p, n[1].p, hu * n[0].u, hu * n[1].u, s);
    };
    const auto across = [&](const db_surf_node* n) {
        return hv * hermite(n[0].v, n[1].v, hu * n[0].uv, hu * n[1].uv, s);
    };
    return hermite(edge(low), edge(high), across(low), across(high), t);
}

// Unevenly spaced, so that errors which cancel in symmetric places show up, and with both ends,
// where basis() changes its rule.
inline constexpr std::array shares = {0.0, 0.07, 0.2, 0.33, 0.5, 0.61, 0.75, 0.94, 1.0};

}  // namespace quintor::test
