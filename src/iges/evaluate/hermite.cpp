/*
 * Evaluates splines and bicubic surfaces directly from their stored nodes. A parameter is first
 * split into a node index and a fraction from there to the next node, and the cubic Hermite basis
 * at that fraction then weights the positions and tangents on both sides. Tangents are scaled by
 * the span lengths, which makes the derivatives relative to the node parameter. For patches those
 * lengths vary across the patch, so derivatives must take in their change too.
 */
#include "iges/evaluate/hermite.h"

#include <cmath>

#include "iges/settings/settings.h"

namespace quintor::iges {
namespace {

// The factors of the two end values and of the two end derivatives.
struct hermite_basis {
    double h1;
    double h2;
    double h3;
    double h4;
};

// The basis at x, or its first or second derivative.
constexpr hermite_basis hermite(double x, int derivative) {
    if (derivative == 0) {
        // At x = 0.5 the rise is 0.25 * 2 = 0.5, and the factors are 0.5, 0.5, 0.125 and -0.125.
        // The first two always add up to 1.
        const double rise = x * x * (3 - 2 * x);
        return {1 - rise, rise, x * (x - 1) * (x - 1), x * x * (x - 1)};
    }
    if (derivative == 1) {
        return {6 * x * (x - 1), 6 * x * (1 - x), (3 * x - 1) * (x - 1), x * (3 * x - 2)};
    }
    return {12 * x - 6, 6 - 12 * x, 6 * x - 4, 6 * x - 2};
}

constexpr vec3 blend(const hermite_basis& h, const hermite_segment& segment) {
    return h.h1 * segment.p0 + h.h2 * segment.p1 + h.h3 * segment.d0 + h.h4 * segment.d1;
}

struct node_position {
    std::size_t node;  // at which the segment or patch starts
    double s;
};

// Needs at least two nodes, as otherwise the upper bound of the clamp falls below the lower one.
node_position locate(double t, std::size_t nodes, piece side) {
    const auto last = static_cast<double>(nodes - 1);
    const double inside = std::max(-zero_tol, std::min(t, last + zero_tol));
    // At an inner node the side decides: t = 2 gives node 2 with s = 0 after it, but node 1 with s
    // = 1 before it.
    const double before = side == piece::after ? std::floor(inside) : std::ceil(inside) - 1;
    // The last node starts no segment. With 4 nodes, t = 3 is therefore node 2 with s = 1.
    const double node = std::clamp(before, 0.0, last - 1);
    return {static_cast<std::size_t>(node), inside - node};
}

// One patch. The span length of each direction is blended across the patch, so it has derivatives
// of its own.
class hermite_patch {
public:
    // Keeps pointers into the surface's nodes, so the surface must outlive the patch and its nodes
    // must not be reallocated meanwhile.
    hermite_patch(const surface_body& surface, vec2 uv) : ruled_(surface.head.evalflags()) {
        const node_position in_u = locate(uv.u, surface.head.ncols, piece::after);
        const node_position in_v = locate(uv.v, surface.head.nrows, piece::after);
        s_ = in_u.s;
        t_ = in_v.s;
        lower_ = &surface.nodes[in_v.node * surface.head.ncols + in_u.node];
        upper_ = lower_ + surface.head.ncols;
    }

    vec3 point() const { return partial(0, 0); }
    vec3 derivative(std::size_t direction, int order) const {
        return direction == along_u ? partial(order, 0) : partial(0, order);
    }

private:
    // At least one of the two orders is 0.
    vec3 partial(int by_s, int by_t) const {
        if (ruled_) return ruled_partial(by_s, by_t);
        constexpr std::array<std::array<double, 3>, 3> binomial = {{{1}, {1, 1}, {1, 2, 1}}};
        const hermite_basis s = hermite(s_, by_s);
        const hermite_basis t = hermite(t_, by_t);
        // The position terms have no span length as a factor, so the orders go straight into the
        // two bases.
        vec3 sum =
            t.h1 * values(s, lower_, &db_surf_node::p) + t.h2 * values(s, upper_, &db_surf_node::p);
        // Leibniz's rule: i derivatives fall on the span length in v, j on that in u.
        for (int i = 0; i <= by_s; ++i) {
            // The span length in v depends on s alone. For a second derivative by s the terms are
            // weighted 1, 2 and 1, while t keeps its full order throughout.
            const hermite_basis rest = hermite(s_, by_s - i);
            sum += binomial[by_s][i] * span_v(i) *
                   (t.h3 * values(rest, lower_, &db_surf_node::v) +
                    t.h4 * values(rest, upper_, &db_surf_node::v));
        }
        for (int j = 0; j <= by_t; ++j) {
            const hermite_basis rest = hermite(t_, by_t - j);
            vec3 part = rest.h1 * slopes(s, lower_, &db_surf_node::u) +
                        rest.h2 * slopes(s, upper_, &db_surf_node::u);
            // The twist terms carry both span lengths, so the product rule for s is nested in the
            // one for t.
            for (int i = 0; i <= by_s; ++i) {
                const hermite_basis rest_s = hermite(s_, by_s - i);
                part += binomial[by_s][i] * span_v(i) *
                        (rest.h3 * slopes(rest_s, lower_, &db_surf_node::uv) +
                         rest.h4 * slopes(rest_s, upper_, &db_surf_node::uv));
            }
            sum += binomial[by_t][j] * span_u(j) * part;
        }
        return sum;
    }

    // Along s each row is a cubic with a constant span length, and between the rows the surface is
    // linear in t. The slope by t is thus the difference of the rails, and the second derivative
    // is zero. The nodes' v tangents and twists play no part.
    vec3 ruled_partial(int by_s, int by_t) const {
        const hermite_basis s = hermite(s_, by_s);
        const auto rail = [&](const db_surf_node* row) {
            return values(s, row, &db_surf_node::p) +
                   std::abs(row->hu) * slopes(s, row, &db_surf_node::u);
        };
        if (by_t == 0) return (1 - t_) * rail(lower_) + t_ * rail(upper_);
        return by_t == 1 ? rail(upper_) - rail(lower_) : vec3{};
    }

    static vec3 values(const hermite_basis& h, const db_surf_node* row, vec3 db_surf_node::*field) {
        return h.h1 * row[0].*field + h.h2 * row[1].*field;
    }
    static vec3 slopes(const hermite_basis& h, const db_surf_node* row, vec3 db_surf_node::*field) {
        return h.h3 * row[0].*field + h.h4 * row[1].*field;
    }

    // Goes from the lower row's length to the upper row's with zero slope at both, so neighbouring
    // patches agree in its first derivative. Lengths 2 and 4 give 3 at t = 0.5, but 2.3125 at t =
    // 0.25.
    double span_u(int derivative) const {
        const hermite_basis h = hermite(t_, derivative);
        return h.h1 * std::abs(lower_->hu) + h.h2 * std::abs(upper_->hu);
    }
    double span_v(int derivative) const {
        const hermite_basis h = hermite(s_, derivative);
        return h.h1 * std::abs(lower_[0].hv) + h.h2 * std::abs(lower_[1].hv);
    }

    bool ruled_;
    double s_ = 0;
    double t_ = 0;
    const db_surf_node* lower_ = nullptr;  // the first of the two nodes at t = 0
    const db_surf_node* upper_ = nullptr;
};

}  // namespace

curve_point hermite_segment::at(double s) const {
    return {blend(hermite(s, 0), *this), blend(hermite(s, 1), *this), blend(hermite(s, 2), *this)};
}

curve_point spline_point(const spline_body& spline, double t, piece side) {
    const node_position position = locate(t, spline.nodes.size(), side);
    const db_spline_node& from = spline.nodes[position.node];
    const db_spline_node& to = spline.nodes[position.node + 1];
    // A segment's length is kept at its first node and scales the tangents at both ends.
    const double length = std::abs(from.length);
    return hermite_segment{from.p, to.p, length * from.t, length * to.t}.at(position.s);
}

// Each pass projects the target onto the tangent at s and moves there. The result is a distance
// measured at a point of the segment, so apart from rounding it is never less than the true one,
// but it may belong to a local minimum.
double segment_closest_param(const vec3& target, const hermite_segment& segment, double s,
                             double near_enough) {
    constexpr int max_passes = 5;
    constexpr double least_step = 1e-6;
    double distance_sq = 0;
    for (int pass = 0; pass < max_passes; ++pass) {
        const vec3 offset = target - blend(hermite(s, 0), segment);
        distance_sq = vec_length_sq(offset);
        if (distance_sq < near_enough * near_enough) break;
        const vec3 slope = blend(hermite(s, 1), segment);
        // The floor keeps the division finite where the segment has no slope, as when its ends and
        // tangents coincide.
        const double step = vec_dot(offset, slope) / std::max(vec_length_sq(slope), small_tol);
        if (std::abs(step) < least_step) break;
        s = std::clamp(s + step, 0.0, 1.0);
    }
    return distance_sq;
}

surface_point hermite_patch_point(const surface_body& surface, vec2 uv) {
    const hermite_patch patch(surface, uv);
    return {patch.point(), patch.derivative(along_u, 1), patch.derivative(along_v, 1)};
}

curve_point hermite_patch_point(const surface_body& surface, vec2 uv, std::size_t direction) {
    const hermite_patch patch(surface, uv);
    return {patch.point(), patch.derivative(direction, 1), patch.derivative(direction, 2)};
}

}  // namespace quintor::iges
