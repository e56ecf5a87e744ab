/*
 * Evaluates NURB curves and surfaces in homogeneous form. Construction multiplies each control
 * point by its weight; evaluation then finds the knot span, computes the basis functions that are
 * not zero there, sums the control points they belong to, and divides by the weight only at the
 * end. Surfaces are either summed in both directions at once, or reduced to the control points of
 * a curve that the curve code finishes. Knots must have passed the test here beforehand, since the
 * evaluators don't repeat it.
 */
#include "iges/evaluate/kernel.h"

#include <algorithm>
#include <type_traits>

#include "iges/nurb/knots.h"

namespace quintor::iges {
namespace {

constexpr std::size_t weight = 3;  // its place in a homogeneous_point

// A body that is flagged rational but whose weights are all 1 counts as not rational, which spares
// the division and changes no point.
bool uses_weights(std::uint16_t flag1, const std::vector<double>& weights) {
    return (flag1 & DB_RATIONAL) != 0 &&
           std::ranges::any_of(weights, [](double w) { return w != 1.0; });
}

std::vector<homogeneous_point> homogeneous(const std::vector<vec3>& points,
                                           const std::vector<double>& weights, bool rational) {
    std::vector<homogeneous_point> result(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Weights are read only for a rational body, which must have one for each point.
        const double w = rational ? weights[i] : 1.0;
        result[i] = {w * points[i].x, w * points[i].y, w * points[i].z, w};
    }
    return result;
}

// Drops the weight without dividing by it, so this is a position only where the weight is 1.
constexpr vec3 spatial(const homogeneous_point& h) { return {h[0], h[1], h[2]}; }

inline void add_scaled(homogeneous_point& sum, double factor, const homogeneous_point& h) {
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += factor * h[i];
}

// Calls `work` with the order as a constant where it is a usual one, so that its loops unroll.
inline auto with_order(std::size_t order, auto work) {
    switch (order) {
        case 2: return work(std::integral_constant<std::size_t, 2>());
        case 3: return work(std::integral_constant<std::size_t, 3>());
        case 4: return work(std::integral_constant<std::size_t, 4>());
        default: return work(order);
    }
}

using basis_row = std::array<double, max_nurb_order>;

// The basis functions that are not zero in one span: row k holds their k-th derivatives.
template <std::size_t Derivatives>
struct span_basis {
    // Index of the control point that goes with column 0. Only as many columns as the order are
    // filled; those after them stay unset.
    std::size_t first_point;
    std::array<basis_row, Derivatives + 1> rows;
};

// The recursion of Cox and de Boor. Each degree's derivatives follow from the degree below.
template <std::size_t Derivatives>
inline span_basis<Derivatives> basis_at(const knot_axis& axis, auto order, double t, piece side) {
    std::size_t span = find_knot_span(axis.knots, order, t).index;
    const double* knots = axis.knots.data();
    // Steps back over each knot that is not below t, repeated ones included. For order 4 and knots
    // 0 0 0 0 1 2 2 2 2, t = 1 goes from span 4 to span 3. The condition guarantees a knot below t
    // at which the loop stops.
    if (side == piece::before && t > knots[order - 1]) {
        while (knots[span] >= t) --span;
    }

    const std::size_t degrees = order;
    span_basis<Derivatives> basis;
    basis.first_point = span + 1 - order;
    for (std::size_t k = 0; k <= Derivatives; ++k) basis.rows[k][0] = k == 0 ? 1 : 0;
#pragma GCC unroll 3
    // Each function of the degree below contributes to two of the new ones: to column i at once,
    // and to column i + 1 through `carried`. With order 2, knots 0 0 1 1 and t = 0.25, the values
    // become 0.75 and 0.25, and the slopes -1 and 1.
    for (std::size_t degree = 1; degree < degrees; ++degree) {
        std::array<double, Derivatives + 1> carried{};
#pragma GCC unroll 3
        for (std::size_t i = 0; i < degree; ++i) {
            const double low = knots[span + 1 + i - degree];
            const double high = knots[span + 1 + i];
            // The interval from low to high encloses the chosen span, so it is not empty as long
            // as that span isn't.
            const double inverse = 1 / (high - low);
            // Runs downwards because row k needs row k - 1 of the lower degree, which is
            // overwritten next. The values in row 0 come last for the same reason.
            for (std::size_t k = Derivatives; k > 0; --k) {
                const double slope = static_cast<double>(degree) * inverse * basis.rows[k - 1][i];
                basis.rows[k][i] = carried[k] - slope;
                carried[k] = slope;
            }
            const double share = inverse * basis.rows[0][i];
            basis.rows[0][i] = carried[0] + (high - t) * share;
            carried[0] = (t - low) * share;
        }
        for (std::size_t k = 0; k <= Derivatives; ++k) basis.rows[k][degree] = carried[k];
    }
    return basis;
}

// The quotient rule for a first derivative, from the homogeneous one, the point and the inverse of
// its weight.
constexpr vec3 unweighted_slope(const homogeneous_point& slope, const vec3& p, double inverse) {
    return inverse * (spatial(slope) - slope[weight] * p);
}

// The quotient rule, from a homogeneous point and its two derivatives.
curve_point nurb_rational(const std::array<homogeneous_point, 3>& h, bool rational) {
    if (!rational) return {spatial(h[0]), spatial(h[1]), spatial(h[2])};
    const double inverse = 1 / h[0][weight];
    const vec3 p = inverse * spatial(h[0]);
    const vec3 d1 = unweighted_slope(h[1], p, inverse);
    // From A = w * p follows A'' = w'' * p + 2 * w' * p' + w * p'', solved here for p''. It needs
    // d1 already divided.
    return {p, d1, inverse * (spatial(h[2]) - 2 * h[1][weight] * d1 - h[2][weight] * p)};
}

// A curve's point from its control points, which `control` gives by their index.
inline curve_point nurb_span_eval(const knot_axis& axis, double t, piece side, bool rational,
                                  auto control) {
    return with_order(axis.order, [&](auto order) {
        const auto basis = basis_at<2>(axis, order, t, side);
        std::array<homogeneous_point, 3> sums{};
        for (std::size_t i = 0; i < order; ++i) {
            // Fetched once per point and not once per derivative, since for a curve of a surface
            // `control` is itself a sum.
            const homogeneous_point point = control(basis.first_point + i);
            for (std::size_t k = 0; k < sums.size(); ++k) {
                add_scaled(sums[k], basis.rows[k][i], point);
            }
        }
        return nurb_rational(sums, rational);
    });
}

surface_point tensor_product(const nurb_surface& surface, auto order_u, auto order_v, vec2 uv) {
    const auto in_u = basis_at<1>(surface.axes[along_u], order_u, uv.u, piece::after);
    const auto in_v = basis_at<1>(surface.axes[along_v], order_v, uv.v, piece::after);
    const std::size_t row_length = surface.axes[along_u].point_count();
    const homogeneous_point* row =
        &surface.points[in_v.first_point * row_length + in_u.first_point];
    const std::size_t columns = order_u;
    homogeneous_point s{};
    homogeneous_point su{};
    homogeneous_point sv{};
    // Each row of control points is first reduced along u to a point and a slope, which the v
    // basis then combines. The slope by v needs only the rows' points.
    for (std::size_t j = 0; j < order_v; ++j) {
        homogeneous_point point{};
        homogeneous_point slope{};
#pragma GCC unroll 4
        for (std::size_t i = 0; i < columns; ++i) {
            add_scaled(point, in_u.rows[0][i], row[j * row_length + i]);
            add_scaled(slope, in_u.rows[1][i], row[j * row_length + i]);
        }
        add_scaled(s, in_v.rows[0][j], point);
        add_scaled(su, in_v.rows[0][j], slope);
        add_scaled(sv, in_v.rows[1][j], point);
    }
    if (!surface.rational) return {spatial(s), spatial(su), spatial(sv)};
    const double inverse = 1 / s[weight];
    const vec3 p = inverse * spatial(s);
    return {p, unweighted_slope(su, p, inverse), unweighted_slope(sv, p, inverse)};
}

}  // namespace

// The bound on the order keeps the basis within its fixed rows, and the size rule is what
// point_count() relies on.
bool can_evaluate(std::span<const double> knots, std::size_t order, std::size_t points) {
    return order >= min_nurb_order && order <= max_nurb_order && points >= order &&
           knots.size() == points + order && check_knot_vector(knots, order) == knot_check::good;
}

nurb_curve::nurb_curve(const ncurve_body& body)
    : axis{body.knots, body.head.order}, rational(uses_weights(body.head.flag1, body.weights)) {
    // Assigned here and not in the initialiser list, because `points` is declared before
    // `rational` and would be initialised before the flag it depends on.
    points = homogeneous(body.points, body.weights, rational);
}

nurb_surface::nurb_surface(const nsurf_body& body)
    : axes{{{body.uknots, body.head.orderu}, {body.vknots, body.head.orderv}}},
      rational(uses_weights(body.head.flag1, body.weights)) {
    points = homogeneous(body.points, body.weights, rational);
}

curve_point nurb_curve_point(const nurb_curve& curve, double t, piece side) {
    return nurb_span_eval(curve.axis, t, side, curve.rational,
                          [&](std::size_t i) { return curve.points[i]; });
}

surface_point nurb_surface_eval(const nurb_surface& surface, vec2 uv) {
    return with_order(surface.axes[along_u].order, [&](auto order_u) {
        return with_order(surface.axes[along_v].order, [&](auto order_v) {
            return tensor_product(surface, order_u, order_v, uv);
        });
    });
}

// Sums across the other direction first, which leaves the control points of a curve in this one.
// They stay homogeneous, so the weights are blended too and nurb_span_eval() divides just once.
curve_point nurb_surface_eval(const nurb_surface& surface, vec2 uv, std::size_t direction) {
    const std::size_t other = across(direction);
    const knot_axis& fixed = surface.axes[other];
    const auto blend = basis_at<0>(fixed, fixed.order, uv[other], piece::after);
    // Neighbours in u are adjacent and neighbours in v a whole row apart. With 5 points to a row,
    // point 2 along v in column 3 is at 2 * 5 + 3 = 13.
    const std::array<std::size_t, 2> stride = {1, surface.axes[along_u].point_count()};
    const auto control = [&](std::size_t i) {
        homogeneous_point point{};
        for (std::size_t j = 0; j < fixed.order; ++j) {
            const std::size_t at = i * stride[direction] + (blend.first_point + j) * stride[other];
            add_scaled(point, blend.rows[0][j], surface.points[at]);
        }
        return point;
    };
    return nurb_span_eval(surface.axes[direction], uv[direction], piece::after, surface.rational,
                          control);
}

}  // namespace quintor::iges
