/*
 * Opens a NURB surface or a grid of Hermite patches behind one handle and evaluates either by the
 * kind it holds. Opening checks the range and sizes first, so the evaluating methods do not check
 * them again. Normals are built on derivatives that are replaced near a pole, and the curvatures
 * combine such a normal with the plain derivatives at the point itself.
 */
#include "iges/evaluate/surface.h"

#include "iges/evaluate/hermite.h"

namespace quintor::iges {
namespace {

// Whether the derivatives, each over the whole of its range, enclose next to no area.
bool is_singular(const surface_point& at, const uv_range& range) {
    // Scaling by the range makes the test independent of how the surface is parametrized. For two
    // vectors of equal length the limit is a sine of 2e-7; two zero vectors also count as
    // singular, thanks to the <= below.
    constexpr double least_area_share = 1e-7;
    const vec3 u = range.u.length() * at.su;
    const vec3 v = range.v.length() * at.sv;
    const double least_area = least_area_share * (vec_length_sq(u) + vec_length_sq(v));
    return vec_length_sq(vec_cross(u, v)) <= least_area * least_area;
}

}  // namespace

// range_ is read from spans_, so spans_ must stay declared before it in the class.
surface_handle::surface_handle(shape form, span_table in_u, span_table in_v, std::uint16_t normdir)
    : shape_(std::move(form)),
      spans_{std::move(in_u), std::move(in_v)},
      range_{spans_[along_u].range(), spans_[along_v].range()},
      normdir_(normdir) {}

std::optional<surface_handle> surface_handle::open(const db_body& body) {
    if (const auto* nurb = std::get_if<nsurf_body>(&body)) {
        const db_nsurf& head = nurb->head;
        // The ranges are tested as !(start < end), which refuses NaN along with empty and reversed
        // ones.
        if (!can_evaluate(nurb->uknots, head.orderu, head.nptsu) ||
            !can_evaluate(nurb->vknots, head.orderv, head.nptsv) || !(head.startu < head.endu) ||
            !(head.startv < head.endv)) {
            return std::nullopt;
        }
        return surface_handle(nurb_surface(*nurb), {{head.startu, head.endu}, nurb->uknots},
                              {{head.startv, head.endv}, nurb->vknots}, head.normdir);
    }
    if (const auto* grid = std::get_if<surface_body>(&body)) {
        const db_surf& head = grid->head;
        if (head.ncols < 2 || head.nrows < 2 || !(head.startu < head.endu) ||
            !(head.startv < head.endv)) {
            return std::nullopt;
        }
        return surface_handle(*grid, span_table::of_nodes({head.startu, head.endu}, head.ncols),
                              span_table::of_nodes({head.startv, head.endv}, head.nrows),
                              head.normdir);
    }
    return std::nullopt;
}

std::size_t surface_handle::degree(std::size_t direction) const {
    const auto* nurb = std::get_if<nurb_surface>(&shape_);
    return nurb ? nurb->axes[direction].order - 1 : hermite_degree;
}

bool surface_handle::rational() const {
    const auto* nurb = std::get_if<nurb_surface>(&shape_);
    return nurb && nurb->rational;
}

surface_point surface_handle::eval(vec2 uv) const {
    if (const auto* nurb = std::get_if<nurb_surface>(&shape_)) return nurb_surface_eval(*nurb, uv);
    return hermite_patch_point(std::get<surface_body>(shape_), uv);
}

curve_point surface_handle::eval_along(vec2 uv, std::size_t direction) const {
    if (const auto* nurb = std::get_if<nurb_surface>(&shape_)) {
        return nurb_surface_eval(*nurb, uv, direction);
    }
    return hermite_patch_point(std::get<surface_body>(shape_), uv, direction);
}

surface_point surface_handle::eval_regular(vec2 uv) const {
    constexpr std::array shares_to_centre = {1e-5, 1e-3};
    surface_point at = eval(uv);
    // Tries a point 1e-5 of the way to the centre, then one at 1e-3, each measured from uv. Only
    // the derivatives are taken over; the position stays that of uv. The last try is not tested,
    // so the result can still be singular.
    for (const double share : shares_to_centre) {
        if (!is_singular(at, range_)) break;
        const surface_point nearby = eval(vec2_lerp(uv, range_.centre(), share));
        at.su = nearby.su;
        at.sv = nearby.sv;
    }
    return at;
}

std::optional<vec3> surface_handle::normal(vec2 uv) const {
    const surface_point at = eval_regular(uv);
    // Unit vectors are crossed, so the last tolerance is on the sine of the angle between them and
    // not on the speed of the parameters.
    const auto u = vec_unit(at.su, small_tol);
    const auto v = vec_unit(at.sv, small_tol);
    if (!u || !v) return std::nullopt;
    const vec3 cross = vec_cross(*u, *v);
    return vec_unit((normdir_ & DB_NORMAL_REVERSED) != 0 ? -cross : cross, zero_tol);
}

double surface_curvature(const surface_handle& surface, vec2 uv, std::size_t direction) {
    const curve_point along = surface.eval_along(uv, direction);
    const auto normal = surface.normal(uv);
    const double speed_sq = vec_length_sq(along.d1);
    if (!normal || speed_sq < small_tol) return 0;
    // Dividing by the squared speed removes the effect of the parametrization. On a sphere of
    // radius 2 with its normal outwards, a great circle by angle has speed 2 and a d2 of length 2
    // inwards, which gives 2 / 4 = 0.5.
    return -vec_dot(along.d2, *normal) / speed_sq;
}

double direction_curvature(const surface_handle& surface, vec2 uv, vec2 step) {
    const surface_point at = surface.eval(uv);
    const double in_u = vec_length_sq(step.u * at.su);
    const double in_v = vec_length_sq(step.v * at.sv);
    const double ku = std::abs(surface_curvature(surface, uv, along_u));
    const double kv = std::abs(surface_curvature(surface, uv, along_v));
    if (in_u + in_v < small_tol) return std::max(ku, kv);
    // Weighted by the squared length of each part of the step: parts of 3 and 1 with curvatures 2
    // and 0 give 1.5. Sizes are averaged, so bends to opposite sides do not cancel.
    return (in_u * ku + in_v * kv) / (in_u + in_v);
}

}  // namespace quintor::iges
