#include "importers/vdaload/geometry.h"

#include <algorithm>

#include "dsn/format/checks.h"
#include "importers/common/bezier.h"
#include "importers/common/item_output.h"

namespace quintor {
namespace {

constexpr double full_turn = 360;
constexpr std::size_t lowest_order = 2;

// The breakpoints of `count` segments, which must rise. The order is still to be found.
std::optional<bezier_spans> read_breakpoints(vda_scanner& params, std::size_t count) {
    bezier_spans spans;
    while (spans.breaks.size() <= count) {
        const auto value = params.vda_read_real();
        if (!value) return std::nullopt;
        if (!spans.breaks.empty() && *value - spans.breaks.back() <= db_smallest_value) {
            return std::nullopt;
        }
        spans.breaks.push_back(*value);
    }
    return spans;
}

// Also raises the order of `spans` to it.
std::optional<std::size_t> read_order(vda_scanner& params, bezier_spans& spans) {
    const auto order = params.vda_read_int();
    if (!order || *order > highest_order) return std::nullopt;
    spans.order = std::max(spans.order, *order);
    return order;
}

bool is_convertible(const bezier_spans& spans) {
    return spans.order >= lowest_order && spans.pole_count() <= db_max_count;
}

// Appends `count` coefficients, which the file gives as all x, all y, all z.
bool read_coefficients(vda_scanner& params, std::size_t count, std::vector<vec3>& coefficients) {
    coefficients.resize(coefficients.size() + count);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        for (vec3& coefficient : std::span(coefficients).last(count)) {
            const auto value = params.vda_read_real();
            if (!value) return false;
            coefficient[axis] = *value;
        }
    }
    return true;
}

struct patch_orders {
    std::size_t u;
    std::size_t v;
};

// A design file finds its items by 32-bit offsets, so no item reaches further than those do; a pole
// takes 32 bytes there with its weight. Raising small patches to the orders of the largest can make
// a grid many hundred times the size of the statement, so this is checked before it is made.
constexpr std::size_t most_surface_poles =
    (std::size_t{1} << 32U) / (sizeof(vec3) + sizeof(double));

// The poles of a patch at the orders of the whole surface, u fastest, from its `given.u` by
// `given.v` coefficients; the powers that it lacks are zero.
void raise_patch(const vec3* coefficients, patch_orders given, patch_orders whole,
                 std::span<vec3> poles, power_to_bezier& bezier) {
    std::ranges::fill(poles, vec3{});
    for (std::size_t row = 0; row < given.v; ++row, coefficients += given.u) {
        std::copy_n(coefficients, given.u, &poles[row * whole.u]);
        bezier.convert(poles.subspan(row * whole.u), whole.u, 1);
    }
    for (std::size_t column = 0; column < whole.u; ++column) {
        bezier.convert(poles.subspan(column), whole.v, whole.u);
    }
}

// The grid of the surface, u fastest, with every patch raised to the orders of the whole. Where
// patches meet, the later one holds.
std::vector<vec3> pole_grid(const bezier_spans& u, const bezier_spans& v,
                            std::span<const patch_orders> patches, const vec3* coefficients,
                            power_to_bezier& bezier) {
    std::vector<vec3> grid(u.pole_count() * v.pole_count());
    std::vector<vec3> poles(u.order * v.order);
    const patch_orders* given = patches.data();
    for (std::size_t j = 0; j < v.count(); ++j) {
        for (std::size_t i = 0; i < u.count(); ++i, ++given) {
            raise_patch(coefficients, *given, {u.order, v.order}, poles, bezier);
            coefficients += given->u * given->v;
            place_patch(u, v, i, j, poles, grid);
        }
    }
    return grid;
}

}  // namespace

std::optional<db_point> vda_point(vda_scanner& params) {
    const auto point = params.vda_read_point();
    if (!point) return std::nullopt;
    return db_point{*point};
}

std::optional<db_body> vda_pset(vda_scanner& params) {
    const auto count = params.vda_read_int();
    if (!count) return std::nullopt;
    std::vector<vec3> points;
    while (points.size() < *count) {
        const auto point = params.vda_read_point();
        if (!point) return std::nullopt;
        points.push_back(*point);
    }
    return connect_points(std::move(points));
}

std::optional<db_arc> vda_circle(vda_scanner& params) {
    const auto center = params.vda_read_point();
    const auto radius = params.vda_read_real();
    const auto v1 = params.vda_read_point();
    const auto v2 = params.vda_read_point();
    const auto start = params.vda_read_real();
    const auto end = params.vda_read_real();
    if (!center || !radius || !v1 || !v2 || !start || !end) return std::nullopt;

    const double turn = *end - *start;
    const double sweep = turn < 0 ? std::fmod(turn, full_turn) + full_turn : turn;
    const double a1 = to_radians(*start);
    return db_arc{*center, vec_normalize(vec_cross(*v1, *v2), db_smallest_value),
                  std::cos(a1) * *v1 + std::sin(a1) * *v2, to_radians(sweep), *radius};
}

std::optional<ncurve_body> vda_curve(vda_scanner& params, power_to_bezier& bezier) {
    const auto count = params.vda_read_int();
    auto spans = count ? read_breakpoints(params, *count) : std::nullopt;
    if (!spans) return std::nullopt;

    std::vector<std::size_t> orders;
    std::vector<vec3> coefficients;
    while (orders.size() < spans->count()) {
        const auto order = read_order(params, *spans);
        if (!order || !read_coefficients(params, *order, coefficients)) return std::nullopt;
        orders.push_back(*order);
    }
    if (!is_convertible(*spans)) return std::nullopt;

    // Each segment is converted in its place, over the last pole of the one before.
    std::vector<vec3> poles(spans->pole_count());
    const vec3* from = coefficients.data();
    for (std::size_t i = 0; i < orders.size(); from += orders[i++]) {
        const std::span<vec3> segment = std::span(poles).subspan(spans->first_pole(i));
        std::copy_n(from, orders[i], segment.begin());
        bezier.convert(segment, spans->order, 1);
    }
    return make_ncurve(spans->knots(), std::move(poles));
}

std::optional<nsurf_body> vda_surf(vda_scanner& params, power_to_bezier& bezier) {
    const auto ns = params.vda_read_int();
    const auto nt = params.vda_read_int();
    if (!ns || !nt) return std::nullopt;
    auto u = read_breakpoints(params, *ns);
    auto v = read_breakpoints(params, *nt);
    if (!u || !v) return std::nullopt;

    std::vector<patch_orders> patches;
    std::vector<vec3> coefficients;
    while (patches.size() < *ns * *nt) {
        const auto ms = read_order(params, *u);
        const auto mt = read_order(params, *v);
        if (!ms || !mt || !read_coefficients(params, *ms * *mt, coefficients)) return std::nullopt;
        patches.push_back({*ms, *mt});
    }
    if (!is_convertible(*u) || !is_convertible(*v)) return std::nullopt;
    if (u->pole_count() * v->pole_count() > most_surface_poles) return std::nullopt;
    return bezier_surface(*u, *v, pole_grid(*u, *v, patches, coefficients.data(), bezier));
}

}  // namespace quintor
