#include "export/igeswrite/entities.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>

#include "export/igeswrite/dsncalc.h"

namespace quintor::iges_export {
namespace {

// Values of the integer parameters.
constexpr int no = 0;  // not planar, closed or periodic, or not known to be
constexpr int no_symbol = 0;
constexpr int xyz_triples = 2;
constexpr int cubic = 3;
constexpr int slope_continuous = 1;
constexpr int three_dimensional = 3;
constexpr int unspecified_patches = 0;

// A sweep this near to a full turn is one.
constexpr double full_turn_tolerance = 1e-9;

void add(entity& e, std::span<const double> values) {
    e.reals.insert(e.reals.end(), values.begin(), values.end());
}

void add(entity& e, std::span<const vec3> points) {
    for (const vec3& p : points) add(e, std::array{p.x, p.y, p.z});
}

// Every span has a parameter range of one.
void add_breakpoints(entity& e, int spans) {
    for (int i = 0; i <= spans; ++i) e.reals.push_back(i);
}

entity begin_entity(const entity_kind& kind, std::vector<int> integers = {}) {
    return {kind, std::move(integers), {}, {}};
}

bool is_rational(std::uint16_t flag1) { return (flag1 & DB_RATIONAL) != 0; }
int polynomial_flag(std::uint16_t flag1) { return is_rational(flag1) ? 0 : 1; }

// The weights of a polynomial item are not used, and those of a polynomial entity must be equal.
void add_weights(entity& e, std::uint16_t flag1, std::span<const double> weights) {
    if (is_rational(flag1)) {
        add(e, weights);
    } else {
        e.reals.insert(e.reals.end(), weights.size(), 1.0);
    }
}

bool normal_reversed(std::uint16_t normdir) { return (normdir & DB_NORMAL_REVERSED) != 0; }

// The patch with 1 - s in place of s: each power of u becomes one of 1 - u.
patch_coefs reversed_in_u(const patch_coefs& coefs) {
    patch_coefs out{};
    for (std::size_t row = 0; row < coefs.size(); row += 4) {
        const auto [c0, c1, c2, c3] =
            std::array{coefs[row], coefs[row + 1], coefs[row + 2], coefs[row + 3]};
        out[row] = c0 + c1 + c2 + c3;
        out[row + 1] = -c1 - 2 * c2 - 3 * c3;
        out[row + 2] = c2 + 3 * c3;
        out[row + 3] = -c3;
    }
    return out;
}

// Each row of a net whose u varies fastest, from its end to its start.
template <typename T>
std::vector<T> reversed_rows(const std::vector<T>& net, std::size_t row_length) {
    std::vector<T> out(net);
    for (std::size_t start = 0; row_length > 0 && start + row_length <= out.size();
         start += row_length) {
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start),
                     out.begin() + static_cast<std::ptrdiff_t>(start + row_length));
    }
    return out;
}

bool has_span(int npts, int order) { return order >= 1 && npts >= order; }

// Whether a point stands apart from the first by more than rounding: a curve through none has no
// length, and no receiver makes a shape of it. Coordinates are compared one by one, so that no
// square overflows.
bool has_length(std::span<const vec3> points) {
    const auto apart = [](double a, double b) {
        return std::abs(a - b) >
               min_relative_length * std::abs(a) + min_relative_length * std::abs(b);
    };
    if (points.empty()) return false;
    const vec3& first = points.front();
    return std::ranges::any_of(points.subspan(1), [&](const vec3& p) {
        return apart(p.x, first.x) || apart(p.y, first.y) || apart(p.z, first.z);
    });
}

// No receiver builds a shape where a weight is zero or negative; not-a-number fails as well.
bool has_positive_weights(std::uint16_t flag1, std::span<const double> weights) {
    return !is_rational(flag1) || std::ranges::all_of(weights, [](double w) { return w > 0; });
}

std::optional<entity> entity_of(const db_point& point) {
    return entity{iges_point, {}, {point.p.x, point.p.y, point.p.z}, {no_symbol}};
}

std::optional<entity> entity_of(const db_line& line) {
    const auto& [a, b] = line;
    if (!has_length(std::array{a, b})) return std::nullopt;
    return entity{iges_line, {}, {a.x, a.y, a.z, b.x, b.y, b.z}, {}};
}

std::optional<entity> entity_of(const db_pline& pline) {
    if (!has_length(pline.points)) return std::nullopt;
    entity e = begin_entity(iges_pline, {xyz_triples, pline.n});
    add(e, pline.points);
    return e;
}

std::optional<entity> entity_of(const spline_body& spline) {
    const int segments = spline.head.npts - 1;
    if (segments < 1) return std::nullopt;
    entity e = begin_entity(iges_spline, {cubic, slope_continuous, three_dimensional, segments});
    add_breakpoints(e, segments);
    for (int i = 0; i < segments; ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            add(e, spline_segment_coefs(spline.nodes[i], spline.nodes[i + 1], axis));
        }
    }
    // The end of the last segment: its point, and its derivatives divided by 1!, 2! and 3!.
    const db_spline_node& last = spline.nodes.back();
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto [a, b, c, d] = spline_segment_coefs(spline.nodes[segments - 1], last, axis);
        add(e, cubic_coefs{last.p[axis], b + 2 * c + 3 * d, c + 3 * d, d});
    }
    return e;
}

std::optional<entity> entity_of(const surface_body& surface) {
    const int m = surface.head.ncols - 1;
    const int n = surface.head.nrows - 1;
    if (m < 1 || n < 1) return std::nullopt;
    entity e = begin_entity(iges_surface, {cubic, unspecified_patches, m, n});
    add_breakpoints(e, m);
    add_breakpoints(e, n);
    const auto node = [&](std::size_t column, std::size_t row) -> const db_surf_node& {
        return surface.nodes[row * surface.head.ncols + column];
    };
    const auto patch = surface.head.evalflags() ? ruled_patch_to_power : hermite_patch_to_power;
    // IGES has no flag for a reversed normal, so such a surface runs the other way in u.
    const bool reversed = normal_reversed(surface.head.normdir);
    // The format has a block for each node, also for those that begin no patch.
    for (int i = 0; i <= m; ++i) {
        for (int j = 0; j <= n; ++j) {
            if (i == m || j == n) {
                add(e, patch_coefs{});
                continue;
            }
            const int first = reversed ? m - 1 - i : i;
            const patch_coefs coefs = patch(node(first, j), node(first, j + 1), node(first + 1, j),
                                            node(first + 1, j + 1));
            add(e, reversed ? reversed_in_u(coefs) : coefs);
        }
    }
    return e;
}

std::optional<entity> entity_of(const ncurve_body& curve) {
    const db_ncurve& head = curve.head;
    if (!has_span(head.npts, head.order) || !has_positive_weights(head.flag1, curve.weights)) {
        return std::nullopt;
    }
    entity e = begin_entity(
        iges_ncurve, {head.npts - 1, head.order - 1, no, no, polynomial_flag(head.flag1), no});
    add(e, curve.knots);
    add_weights(e, head.flag1, curve.weights);
    add(e, curve.points);
    add(e, std::array{head.startu, head.endu});
    return e;
}

std::optional<entity> entity_of(const nsurf_body& surface) {
    const db_nsurf& head = surface.head;
    if (!has_span(head.nptsu, head.orderu) || !has_span(head.nptsv, head.orderv) ||
        !has_positive_weights(head.flag1, surface.weights)) {
        return std::nullopt;
    }
    entity e =
        begin_entity(iges_nsurf, {head.nptsu - 1, head.nptsv - 1, head.orderu - 1, head.orderv - 1,
                                  no, no, polynomial_flag(head.flag1), no, no});
    if (!normal_reversed(head.normdir)) {
        add(e, surface.uknots);
        add(e, surface.vknots);
        add_weights(e, head.flag1, surface.weights);
        add(e, surface.points);
        add(e, std::array{head.startu, head.endu, head.startv, head.endv});
        return e;
    }
    // As for a Surface, u runs the other way: from -endu to -startu, which keeps every knot exact.
    const auto mirrored = [](double u) { return 0.0 - u; };  // and 0 not -0
    std::transform(surface.uknots.rbegin(), surface.uknots.rend(), std::back_inserter(e.reals),
                   mirrored);
    add(e, surface.vknots);
    add_weights(e, head.flag1, reversed_rows(surface.weights, head.nptsu));
    add(e, reversed_rows(surface.points, head.nptsu));
    add(e, std::array{mirrored(head.endu), mirrored(head.startu), head.startv, head.endv});
    return e;
}

std::optional<entity> entity_of(const auto& /*other*/) { return std::nullopt; }

bool written_alike(double a, double b, int precision) {
    std::string text_a;
    std::string text_b;
    append_real(text_a, a, precision);
    append_real(text_b, b, precision);
    return a == b || text_a == text_b;  // zero has two texts
}

}  // namespace

std::optional<entity> make_entity(const db_body& body) {
    auto e = std::visit([](const auto& shape) { return entity_of(shape); }, body);
    if (e && !std::ranges::all_of(e->reals, [](double v) { return std::isfinite(v); })) e.reset();
    return e;
}

// A rotation rounded to few digits is none, and a reader refuses it with all the arcs of its view.
entity make_matrix_entity(const view_record& view) {
    entity e = begin_entity(iges_matrix);
    for (const vec3& row : view.matrix) add(e, std::array{row.x, row.y, row.z, 0.0});
    e.min_precision = std::numeric_limits<double>::max_digits10;
    return e;
}

// An IGES arc runs counter-clockwise from its start to its end, and equal ends make a circle. So
// the ends of a circle must be equal to the last digit, and those of a short arc must not.
entity make_arc_entity(const db_arc& arc, const view_record& view, int precision) {
    const bool is_circle = std::abs(arc.angle) >= two_pi - full_turn_tolerance;
    const vec3 center = world_to_frame(arc.center, view);
    vec3 start = world_to_frame(arc_end_point(arc, false), view);
    vec3 end = is_circle ? start : world_to_frame(arc_end_point(arc, true), view);
    if (arc.angle < 0) std::swap(start, end);

    entity e{iges_arc, {}, {center.z, center.x, center.y, start.x, start.y, end.x, end.y}, {}};
    if (std::abs(arc.angle) < pi && written_alike(start.x, end.x, precision) &&
        written_alike(start.y, end.y, precision)) {
        e.min_precision = std::numeric_limits<double>::max_digits10;
    }
    return e;
}

}  // namespace quintor::iges_export
