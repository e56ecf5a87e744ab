#include "iges/trim/project.h"

#include "iges/evaluate/stepping.h"
#include "iges/geometry/vectors.h"
#include "iges/trim/steps.h"

namespace quintor::iges {
namespace {

// In units of ProjectTol: a foot so near needs no search for a better one.
constexpr double near_enough = 0.5;

class model_space_path final : public surface_path {
public:
    model_space_path(const curve_handle& source, trim_target& onto, vec2 near)
        : surface_path(source, onto), near_(near) {}

    // A curve often starts at a seam, a pole or a thin edge, where its first point does not tell on
    // which side it goes on. So the start is approached from near the middle.
    path_point start() override {
        constexpr double middle = 0.447;
        constexpr std::array way_back = {0.25, 0.12, 0.05, 0.0};
        const interval range = curve().range();
        path_point point = search(range.at(middle), near_);
        trust(point.distance);
        for (const double share : way_back) {
            point = at(range.at(share), piece::after, point);
            if (point.distance <= trusted_distance_) continue;
            point = search(point.t, point.uv);
            trust(point.distance);
        }
        return point;
    }

    double first_step(const path_point& start) const override {
        return chord_step(curve(), start.t, target().tol());
    }

    path_point at(double t, piece side, const path_point& neighbour) const override {
        constexpr double longest_guess = 0.25;  // as a share of the range
        const curve_point source = curve().eval(t, side);
        const uv_range& range = target().range();
        vec2 guess = walk_step(range, neighbour.uv, neighbour.at, source.p - neighbour.at.p);
        // Beside a pole, a slight turn asks for any amount of the parameter around it.
        if (target().poles() != 0 || range.share(guess) > 1) {
            for (const std::size_t direction : {along_u, along_v}) {
                const double longest = longest_guess * range[direction].length();
                if (std::abs(guess[direction]) > longest) guess[direction] = 0;
            }
        }
        return from_foot(t, source, newton(source.p, neighbour.uv + guess));
    }

    std::optional<path_point> elsewhere(const path_point& point) override {
        if (auto onward = over_the_edge(point)) return onward;
        if (point.distance <= trusted_distance_) return std::nullopt;
        const path_point best = search(point.t, point.uv);
        if (best.distance < point.distance / 2) return best;
        trust(point.distance);
        return std::nullopt;
    }

private:
    surface_foot newton(const vec3& point, vec2 from) const {
        return surface_newton_project(target().surface(), point, from, target().precision());
    }

    path_point search(double t, vec2 hint) const {
        const curve_point source = curve().eval(t);
        return from_foot(
            t, source,
            target().search().surface_project_point(source.p, hint, near_enough * target().tol()));
    }

    path_point from_foot(double t, const curve_point& source, const surface_foot& foot) const {
        path_point point{.t = t,
                         .uv = foot.uv,
                         .at = foot.at,
                         .rate = vector_to_uv(foot.at, source.d1),
                         .distance = foot.distance};
        for (const std::size_t direction : {along_u, along_v}) {
            point.rate_on_edge[direction] = vector_to_parameter(foot.at, source.d1, direction);
            const interval side = target().range()[direction];
            if (foot.uv[direction] > side.lo && foot.uv[direction] < side.hi) continue;
            const vec3 edge = vec_normalize(foot.at.derivative(across(direction)), 0);
            const vec3 onward =
                vec_normalize(vec_remove_component(foot.at.derivative(direction), edge), 0);
            const double past = vec_dot(source.p - foot.at.p, onward);
            if ((past > 0) == (foot.uv[direction] == side.hi)) point.outside[direction] = past;
        }
        return point;
    }

    // Beyond a seam lies the opposite edge, and beyond a pole the far side of that pole.
    std::optional<path_point> over_the_edge(const path_point& point) const {
        const edge_set passed = point.beyond(off_surface * target().tol());
        const uv_range& range = target().range();
        for (const std::size_t direction : {along_u, along_v}) {
            const edge_set edge = passed & both_edges(direction);
            const std::size_t other = across(direction);
            vec2 uv = point.uv;
            if (edge != 0 && target().closed(direction)) {
                uv[direction] = range[direction].at(edge == low_edge(direction) ? 1 : 0);
            } else if ((edge & target().poles()) != 0 && target().closed(other)) {
                uv[other] +=
                    (uv[other] < range.centre()[other] ? 0.5 : -0.5) * range[other].length();
            } else {
                continue;
            }
            const curve_point source = curve().eval(point.t);
            const path_point onward = from_foot(point.t, source, newton(source.p, uv));
            if (onward.distance < point.distance &&
                std::abs(onward.outside[direction]) < std::abs(point.outside[direction]) / 2) {
                return onward;
            }
        }
        return std::nullopt;
    }

    // The curve is known to stand so far off; only at twice that is the surface searched again.
    void trust(double distance) {
        trusted_distance_ = 2 * distance + sender_tolerance * target().slack();
    }

    vec2 near_;
    double trusted_distance_ = 0;
};

}  // namespace

std::optional<projection> project_curve(const curve_handle& curve, bool polyline_like,
                                        trim_target& target, vec2 near) {
    model_space_path path(curve, target, near);
    return project_path(path, polyline_like);
}

}  // namespace quintor::iges
