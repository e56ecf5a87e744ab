/*
 * Marches along a curve given in a surface's parameters and finds the matching points on that
 * surface. Each parameter passes through its map from the sender's counting to the item's, is
 * clamped to the range and evaluated, and any excess is kept as a distance. Where the path leaves
 * a closed surface, the point is taken again with a shift of whole turns, which at() then carries
 * on from the neighbour.
 */
#include "iges/trim/curve_on_surface.h"

#include <numeric>

#include "iges/evaluate/stepping.h"
#include "iges/trim/steps.h"

namespace quintor::iges {
namespace {

// The interval that holds x, or the nearest.
std::size_t table_search(double x, const std::vector<double>& table) {
    // The outer breakpoints are left out of the search, so the index has a successor even for an x
    // beyond the table: with 0, 1, 2, 3, an x of 1 gives 1 and an x of 9 gives 2. The table needs
    // two entries or more.
    const auto inner = table.begin() + 1;
    return static_cast<std::size_t>(std::upper_bound(inner, table.end() - 1, x) - inner);
}

class curve_on_surface final : public surface_path {
public:
    curve_on_surface(const curve_handle& source, trim_target& onto, const parameter_space& space)
        : surface_path(source, onto), space_(space) {}

    bool turned() const { return turned_; }

    path_point start() override {
        const path_point point = cos_eval(curve().range().lo, piece::after, {});
        return elsewhere(point).value_or(point);
    }

    double first_step(const path_point& start) const override {
        const double curvature = direction_curvature(target().surface(), start.uv, start.rate);
        return param_step(chord_for_curvature(curvature, target().tol()),
                          vec_length(uv_to_vector(start.at, start.rate)));
    }

    path_point at(double t, piece side, const path_point& neighbour) const override {
        // Keeping the neighbour's shift prevents a jump by a whole turn between two points of one
        // stretch.
        return cos_eval(t, side, neighbour.shift);
    }

    // Beyond a seam, the surface starts over.
    std::optional<path_point> elsewhere(const path_point& point) override {
        const edge_set passed = point.beyond(off_surface * target().tol());
        if (passed == 0) return std::nullopt;
        const vec3 source = curve().eval(point.t).p;
        // Counted from the unshifted source, so the result replaces the old shift in a direction
        // that was passed, and is not added to it.
        const vec2 turns = turns_into_range({source.x, source.y}, space_, target());
        vec2 shift = point.shift;
        for (const std::size_t direction : {along_u, along_v}) {
            if ((passed & both_edges(direction)) != 0) shift[direction] = turns[direction];
        }
        // An open direction has no turns to offer, so a curve that leaves there stays outside.
        if (shift == point.shift) return std::nullopt;
        turned_ = true;
        return cos_eval(point.t, piece::after, shift);
    }

private:
    path_point cos_eval(double t, piece side, vec2 shift) const {
        curve_point source = curve().eval(t, side);
        // The shift is in the sender's units and must be added before the maps are applied.
        source.p += vec3{shift.u, shift.v, 0};
        const surface_handle& surface = target().surface();
        path_point point{.t = t, .shift = shift};
        vec2 wanted;
        for (const std::size_t direction : {along_u, along_v}) {
            const parameter_map::image image = space_.maps[direction](source.p[direction]);
            wanted[direction] = image.value;
            point.rate[direction] = image.slope * source.d1[direction];
        }
        point.rate_on_edge = point.rate;
        point.uv = surface.range().clamp(wanted);
        point.at = surface.eval(point.uv);
        for (const std::size_t direction : {along_u, along_v}) {
            if (wanted[direction] == point.uv[direction]) continue;
            // The excess times the speed of the surface at the edge is a length, which can be held
            // against a tolerance; its sign tells low edge from high.
            point.outside[direction] = (wanted[direction] - point.uv[direction]) *
                                       vec_length(point.at.derivative(direction));
        }

        // At a pole, the projection would lose the parameter that runs around it.
        if (const auto& second = space_.second_surface;
            second && target().pole_at(point.at.p) == 0) {
            // This surface takes the sender's parameters, not the mapped ones, which serve only as
            // the start of the projection.
            const vec3 exact = second->point(second->range().clamp({source.p.x, source.p.y}));
            const surface_foot foot =
                surface_newton_project(surface, exact, point.uv, target().precision());
            point.uv = foot.uv;
            point.at = foot.at;
        }
        return point;
    }

    const parameter_space& space_;
    bool turned_ = false;
};

}  // namespace

parameter_map::image parameter_map::operator()(double x) const {
    if (from.empty()) return {x, 1};
    const interval whole{from.front(), from.back()};
    // Senders disagree on the turn in which an arc's angles lie.
    if (radians != 0 && whole.clamp(x) != x && radians * whole.length() < two_pi - uv_tol) {
        // Moves x by full turns to within half a turn of the middle. With radians 1 and
        // breakpoints 0 and 1.57, an x of 6.78 becomes 0.50.
        x = whole.at(0.5) + std::remainder(x - whole.at(0.5), two_pi / radians);
    }
    const std::size_t i = table_search(x, from);
    const interval source{from[i], from[i + 1]};
    const interval target{to[i], to[i + 1]};
    if (radians == 0 || whole.clamp(x) != x) {
        // An x still outside continues the first or last interval in a straight line, since the
        // tangent below could run to infinity.
        return {target.at((x - source.lo) / source.length()), target.length() / source.length()};
    }
    const double half_tangent = std::tan(radians * (x - source.at(0.5)) / 2);
    // Chosen so that the ends of the interval give exactly 0 and 1. On a quarter circle, a quarter
    // of the way along gives 0.26.
    const double scale = 0.5 / std::tan(radians * source.length() / 4);
    return {target.at(0.5 + scale * half_tangent),
            target.length() * scale * radians * (1 + half_tangent * half_tangent) / 2};
}

parameter_map params_2_to_1(std::vector<double> breakpoints) {
    std::vector<double> nodes(breakpoints.size());
    std::iota(nodes.begin(), nodes.end(), 0.0);
    return {std::move(breakpoints), std::move(nodes)};
}

vec2 turns_into_range(vec2 sender, const parameter_space& space, const trim_target& target) {
    vec2 turns;
    for (const std::size_t direction : {along_u, along_v}) {
        if (!target.closed(direction)) continue;
        const std::vector<double>& from = space.maps[direction].from;
        const interval turn =
            from.empty() ? target.range()[direction] : interval{from.front(), from.back()};
        // With a turn from 0 to 360, 370 gives -360 and -10 gives 360. The upper end itself goes
        // to the lower.
        turns[direction] =
            -turn.length() * std::floor((sender[direction] - turn.lo) / turn.length());
    }
    return turns;
}

std::optional<projection> project_curve_2(const curve_handle& curve, bool polyline_like,
                                          trim_target& target, const parameter_space& space) {
    curve_on_surface path(curve, target, space);
    auto result = project_path(path, polyline_like);
    // Known only after the march, which sets it on the way.
    if (result) result->turned = path.turned();
    return result;
}

}  // namespace quintor::iges
