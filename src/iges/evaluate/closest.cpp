#include "iges/evaluate/closest.h"

#include <limits>
#include <numeric>

#include "iges/evaluate/stepping.h"

namespace quintor::iges {
namespace {

constexpr double far_away = std::numeric_limits<double>::infinity();

surface_foot foot_at(const surface_handle& surface, const vec3& target, vec2 uv) {
    const surface_point at = surface.eval_regular(uv);
    return {uv, at, vec_distance(at.p, target)};
}

// The Newton step, with no more of either parameter than the derivatives can speak for.
vec2 trusted_step(const surface_handle& surface, const surface_foot& foot, const vec3& target,
                  double tolerance) {
    constexpr double longest_share = 0.25;
    constexpr double idle_share = 0.01;
    vec2 step = walk_step(surface.range(), foot.uv, foot.at, target - foot.at.p);
    for (const std::size_t direction : {along_u, along_v}) {
        const double length = surface.range()[direction].length();
        if (std::abs(step[direction]) < idle_share * length) continue;
        // Beside a pole, a parameter swings far for nothing.
        if (vec_length_sq(step[direction] * foot.at.derivative(direction)) <
            tolerance * tolerance / 4) {
            step[direction] = 0;
        }
        const bool straight =
            surface.degree(direction) == 1 && surface.spans(direction).count() == 1;
        const double longest = straight ? length : longest_share * length;
        step[direction] = std::clamp(step[direction], -longest, longest);
    }
    return step;
}

// How many samples a span gets: enough for the bends that its degree allows, and fewer where there
// are many spans.
std::size_t samples_per_span(const surface_handle& surface, std::size_t direction) {
    constexpr std::size_t fewest_in_all = 4;
    constexpr std::size_t plenty_in_all = 128;
    const std::size_t spans = surface.spans(direction).count();
    const std::size_t degree = surface.degree(direction);
    const std::size_t wanted = std::max(2 * degree - 1, fewest_in_all / spans);
    return std::clamp(plenty_in_all / spans, std::size_t{1}, wanted);
}

// The point of the triangle 0, su, sv that is nearest to d, as shares of those two sides.
vec2 nearest_in_triangle(const surface_point& sides, const vec3& d) {
    const vec2 inner = vector_to_uv(sides, d);
    if (inner.u >= 0 && inner.v >= 0 && inner.u + inner.v <= 1) return inner;
    const auto share = [](const vec3& side, const vec3& to) {
        return std::clamp(vec_dot(to, side) / std::max(vec_length_sq(side), small_tol), 0.0, 1.0);
    };
    const double third = share(sides.sv - sides.su, d - sides.su);
    return std::min({vec2{share(sides.su, d), 0}, {0, share(sides.sv, d)}, {1 - third, third}},
                    [&](vec2 a, vec2 b) {
                        return vec_length_sq(d - uv_to_vector(sides, a)) <
                               vec_length_sq(d - uv_to_vector(sides, b));
                    });
}

}  // namespace

surface_foot surface_newton_project(const surface_handle& surface, const vec3& target, vec2 start,
                                    double tolerance) {
    constexpr int max_steps = 40;
    constexpr int max_halvings = 8;
    constexpr double linear_share = 1e-3;  // of the range: so far a surface follows its derivatives
    constexpr double slow_progress = 0.3;  // of a step to the one before it
    const uv_range& range = surface.range();
    surface_foot foot = foot_at(surface, target, range.clamp(start));
    step_damping damping;
    vec3 last_move;
    for (int i = 0; i < max_steps; ++i) {
        const vec2 step = trusted_step(surface, foot, target, tolerance);
        const vec3 move = uv_to_vector(foot.at, step);
        const double length = vec_length(move);
        if (length < tolerance && range.share(step) < linear_share) {
            // So short a step needs no evaluation to confirm it.
            const vec2 end = range.clamp(foot.uv + step);
            foot.at.p += uv_to_vector(foot.at, end - foot.uv);
            return {end, foot.at, vec_distance(foot.at.p, target)};
        }

        // Far from a curved surface the steps are all too long or all too short.
        if (length < slow_progress * damping.made) damping = {};
        const double sense = vec_dot(move, last_move) < 0 ? -1 : 1;
        if (length == 0) return foot;
        double share = std::abs(damping.damped(sense * length)) / length;
        damping.asked = share * length;

        surface_foot next = foot_at(surface, target, range.clamp(foot.uv + share * step));
        for (int halvings = 0; !(next.distance < foot.distance); ++halvings) {
            if (halvings == max_halvings) return foot;
            share = std::min(share / 2, 1.0);
            next = foot_at(surface, target, range.clamp(foot.uv + share * step));
        }
        damping.made = share * length;
        last_move = move;
        foot = next;
    }
    return foot;
}

void surface_search::sample_grid_build() {
    constexpr double bulge = 1.25;
    for (const std::size_t direction : {along_u, along_v}) {
        parameters_[direction] =
            surface_->spans(direction).subdivided(samples_per_span(*surface_, direction));
    }
    const std::size_t columns = parameters_[along_u].size();
    samples_.reserve(columns * parameters_[along_v].size());
    for (const double v : parameters_[along_v]) {
        for (const double u : parameters_[along_u]) samples_.push_back(surface_->point({u, v}));
    }
    reach_.resize(samples_.size() - columns - 1);
    for (std::size_t i = 0; i < reach_.size(); ++i) {
        const vec3& first = samples_[i];
        reach_[i] = static_cast<float>(
            bulge * std::sqrt(std::max({vec_length_sq(samples_[i + 1] - first),
                                        vec_length_sq(samples_[i + columns] - first),
                                        vec_length_sq(samples_[i + columns + 1] - first)})));
    }
}

// The cell is taken as two triangles.
surface_search::candidate surface_search::nearest_in_cell(const vec3& target, std::size_t column,
                                                          std::size_t row) const {
    const std::vector<double>& us = parameters_[along_u];
    const std::vector<double>& vs = parameters_[along_v];
    const auto triangle = [&](std::size_t i, std::size_t j, std::size_t next_i,
                              std::size_t next_j) -> candidate {
        const vec3& corner = samples_[j * us.size() + i];
        const surface_point sides{corner, samples_[j * us.size() + next_i] - corner,
                                  samples_[next_j * us.size() + i] - corner};
        const vec2 share = nearest_in_triangle(sides, target - corner);
        return {vec_length_sq(target - corner - uv_to_vector(sides, share)),
                uv_range{{us[i], us[next_i]}, {vs[j], vs[next_j]}}.at(share.u, share.v), column,
                row};
    };
    const candidate lower = triangle(column, row, column + 1, row + 1);
    const candidate upper = triangle(column + 1, row + 1, column, row);
    return upper.distance_sq < lower.distance_sq ? upper : lower;
}

// The cells that may hold the nearest point, the nearest first.
std::vector<surface_search::candidate> surface_search::cells_near(const vec3& target) const {
    const std::size_t columns = parameters_[along_u].size();
    const std::size_t rows = parameters_[along_v].size();
    double nearest_sq = far_away;
    for (const vec3& sample : samples_) {
        nearest_sq = std::min(nearest_sq, vec_length_sq(sample - target));
    }
    const double nearest = std::sqrt(nearest_sq);

    std::vector<candidate> cells;
    for (std::size_t row = 0; row + 1 < rows; ++row) {
        for (std::size_t column = 0; column + 1 < columns; ++column) {
            const std::size_t i = row * columns + column;
            const double reach = nearest + reach_[i];
            if (!(vec_length_sq(samples_[i] - target) <= reach * reach)) continue;
            const candidate found = nearest_in_cell(target, column, row);
            if (std::isfinite(found.distance_sq)) cells.push_back(found);
        }
    }
    std::ranges::sort(cells, {}, &candidate::distance_sq);
    return cells;
}

// Where to start Newton's method, the likeliest first. On a folded surface, such as a thin wing,
// the nearest triangle may belong to the wrong side; so each cell that is no further off than its
// neighbours gives a start. Close to the fold both sides lie in neighbouring cells, whose nearest
// points all lead to one side; so the middles of the nearest cells follow.
std::vector<vec2> surface_search::surface_grid_search(const vec3& target) const {
    constexpr std::size_t max_separate_starts = 8;
    constexpr std::size_t max_middles = 16;
    constexpr std::size_t neighbourhood = 3;  // cells each way: one and those on either side of it
    const std::vector<double>& us = parameters_[along_u];
    const std::vector<double>& vs = parameters_[along_v];
    const std::vector<candidate> cells = cells_near(target);

    std::vector<vec2> starts;
    const std::size_t stride = us.size() + 1;
    std::vector<bool> beside_nearer((vs.size() + 1) * stride);  // with a margin of one cell
    for (const candidate& cell : cells) {
        const std::size_t corner = cell.row * stride + cell.column;
        if (!beside_nearer[corner + stride + 1]) starts.push_back(cell.uv);
        if (starts.size() == max_separate_starts) break;
        for (std::size_t j = 0; j < neighbourhood; ++j) {
            for (std::size_t i = 0; i < neighbourhood; ++i) {
                beside_nearer[corner + j * stride + i] = true;
            }
        }
    }
    for (const candidate& cell : std::span(cells).first(std::min(cells.size(), max_middles))) {
        starts.push_back({std::midpoint(us[cell.column], us[cell.column + 1]),
                          std::midpoint(vs[cell.row], vs[cell.row + 1])});
    }
    return starts;
}

surface_foot surface_search::surface_project_point(const vec3& target, vec2 hint,
                                                   double near_enough) {
    surface_foot best = surface_newton_project(*surface_, target, hint, tolerance_);
    if (best.distance <= near_enough) return best;
    if (samples_.empty()) sample_grid_build();
    for (const vec2 start : surface_grid_search(target)) {
        const surface_foot foot = surface_newton_project(*surface_, target, start, tolerance_);
        if (foot.distance < best.distance) best = foot;
        if (best.distance <= near_enough) break;
    }
    return best;
}

}  // namespace quintor::iges
