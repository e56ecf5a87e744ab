#include "iges/trim/corners.h"

#include "iges/geometry/vectors.h"

namespace quintor::iges {
namespace {

// A vertex is a corner from this turn on, in radians, or from this sagitta.
struct corner_limits {
    double angle;
    double sagitta;
};

constexpr double polyline_corner_angle = 0.5;
constexpr double curve_corner_angle = 0.01;

struct vertex_arc {
    double sagitta;  // over the longer side
    vec3 tangent;    // at the vertex
};

// The circle through a vertex and the far ends of its two sides, which turn by less than a right
// angle.
vertex_arc vertex_circle(const vec3& side_before, const vec3& side_after) {
    const double before = vec_length(side_before);
    const double after = vec_length(side_after);
    const double curvature = 2 * vec_cross_length(side_before, side_after) /
                             (before * after * vec_length(side_before + side_after));
    const double half = std::max(before, after) / 2;
    const double cosine = std::sqrt(std::max(0.0, 1 - half * half * curvature * curvature));
    return {half * half * curvature / (1 + cosine),
            vec_normalize(after / before * side_before + before / after * side_after, 0)};
}

// The tangent at an inner point of a trace; none at a corner. The sides are taken along the
// tangents, so that the bend of the surface does not count.
std::optional<vec3> corner_test(const trace_point& previous, const trace_point& vertex,
                                const trace_point& next, const corner_limits& limits) {
    if (vertex.arriving == vertex.leaving) return vertex.arriving;
    if (vec_dot(vertex.arriving, vertex.leaving) <= std::cos(limits.angle)) return std::nullopt;
    const vertex_arc arc =
        vertex_circle(vec_distance(previous.point, vertex.point) * vertex.arriving,
                      vec_distance(vertex.point, next.point) * vertex.leaving);
    if (arc.sagitta >= limits.sagitta) return std::nullopt;
    return arc.tangent;
}

std::vector<std::span<const trace_point>> split_at_gaps(std::span<const trace_point> trace) {
    std::vector<std::span<const trace_point>> stretches;
    for (auto first = trace.begin(); first != trace.end();) {
        const auto end = std::ranges::find_if(first + 1, trace.end(), &trace_point::after_gap);
        stretches.emplace_back(first, end);
        first = end;
    }
    return stretches;
}

double length_of(std::span<const trace_point> stretch) {
    double length = 0;
    for (std::size_t i = 1; i < stretch.size(); ++i) {
        length += vec_distance(stretch[i - 1].point, stretch[i].point);
    }
    return length;
}

// The run from the start of a stretch to its first corner.
inter_run run_from(std::span<const trace_point> trace, const corner_limits& limits) {
    inter_run run{{{trace[0].point, trace[0].leaving, trace[0].uv}}};
    std::size_t i = 1;
    for (; i + 1 < trace.size(); ++i) {
        const auto tangent = corner_test(trace[i - 1], trace[i], trace[i + 1], limits);
        if (!tangent) break;
        run.points.push_back({trace[i].point, *tangent, trace[i].uv});
    }
    run.points.push_back({trace[i].point, trace[i].arriving, trace[i].uv});

    // An arc leans as far from its chord at one end as at the other.
    if (i > 1) {
        const auto lean = [](vec3& end, const vec3& inner, const vec3& own) {
            end = vec_normalize(end - (inner - own), 0);
        };
        lean(run.points[0].tangent, run.points[1].tangent, trace[1].arriving);
        lean(run.points[i].tangent, run.points[i - 1].tangent, trace[i - 1].leaving);
    }
    return run;
}

}  // namespace

bool is_polyline_like(const db_body& curve, const cfg_settings& settings) {
    const auto* nurb = std::get_if<ncurve_body>(&curve);
    return nurb ? nurb->head.order == 2 && settings.degree1_nurb
                : std::holds_alternative<db_pline>(curve);
}

std::optional<projection> project_path(surface_path& path, bool polyline_like) {
    const auto traced = march_curve_on_surface(path);
    if (!traced) return std::nullopt;
    const trim_target& target = path.target();
    const corner_limits limits =
        polyline_like ? corner_limits{polyline_corner_angle, target.settings().polyline_tol}
                      : corner_limits{curve_corner_angle, target.tol()};

    projection result{{}, traced->farthest_outside};
    const auto stretches = split_at_gaps(traced->points);
    const double longest = length_of(std::ranges::max(stretches, {}, length_of));
    for (std::span<const trace_point> rest : stretches) {
        // A stub beyond a seam or a pole is the sender's tolerance, not a part of the face.
        const double length = length_of(rest);
        result.length += length;
        if (length < longest && length <= sender_tolerance * target.slack()) continue;
        while (rest.size() > 1) {
            inter_run run = run_from(rest, limits);
            if (run.points.size() > inter_capacity) return std::nullopt;
            rest = rest.subspan(run.points.size() - 1);
            if (run_chords(run.points).back() > target.tol()) {
                result.runs.push_back(std::move(run));
            }
        }
    }
    return result;
}

}  // namespace quintor::iges
