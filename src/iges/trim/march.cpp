#include "iges/trim/march.h"

#include "iges/evaluate/stepping.h"
#include "iges/geometry/vectors.h"
#include "iges/trim/gen_bnd.h"
#include "iges/trim/gen_int.h"
#include "iges/trim/steps.h"

namespace quintor::iges {
namespace {

// In units of ProjectTol.
constexpr double working_tolerance = 0.9;
constexpr double on_edge = 0.25;  // beyond an edge by so much, the curve is crossing it
constexpr double crossing_tolerance = 0.1;
constexpr double shortest_step = 0.5;  // one that is never refused
constexpr double step_after_crossing = 4;
constexpr double same_point = 0.01;

constexpr double greatest_growth = 3;
constexpr double caution = 0.95;  // of the step that seems to be allowed
constexpr std::size_t max_tries = 8 * inter_capacity;
// Each gap ends a run and may cost a search of the whole surface.
constexpr std::size_t max_gaps = 2 * NBOUND;
constexpr int max_bisections = 50;

class marcher {
public:
    explicit marcher(surface_path& path)
        : path_(path),
          surface_(path.target().surface()),
          tol_(path.target().tol()),
          least_dt_(1e-10 * path.curve().range().length()) {}

    std::optional<trace> run();

private:
    // A step that has been judged.
    struct step {
        path_point to;
        edge_set crossed = 0;  // the edges that the curve leaves or comes back over at its end
        double allowance = 0;  // how many times as long it might have been
    };

    vec2 rate(const path_point& point) const;
    vec3 velocity(const path_point& point) const { return uv_to_vector(point.at, rate(point)); }
    double dt_for(double length, const path_point& point) const;

    double plan(double dt) const;
    step try_step(double t) const;
    double allowance(const path_point& to) const;
    path_point boundary_crossing(const path_point& to, edge_set edges) const;
    path_point retract(path_point found);
    path_point track_back(const path_point& found) const;

    void leap_to(const path_point& point);
    void begin_at(const path_point& point);
    void record(const step& taken);

    surface_path& path_;
    const surface_handle& surface_;
    double tol_;
    double least_dt_;
    path_point from_;
    edge_set held_ = 0;  // the edges that the curve is beyond, and that the march keeps to
    trace trace_;
    std::size_t gaps_ = 0;
};

vec2 marcher::rate(const path_point& point) const {
    if (held_ == 0) return point.rate;
    return {(held_ & both_edges(along_u)) != 0 ? 0 : point.rate_on_edge.u,
            (held_ & both_edges(along_v)) != 0 ? 0 : point.rate_on_edge.v};
}

double marcher::dt_for(double length, const path_point& point) const {
    return param_step(length, vec_length(uv_to_vector(point.at, point.rate)));
}

// Where a step of about dt is to end. The rest of a span is shared out evenly.
double marcher::plan(double dt) const {
    const interval span = path_.curve().spans().span_of(from_.t);
    // Up to a cubic, a piece cannot bend without showing it at an end.
    const std::size_t least_steps = std::max<std::size_t>(path_.curve().degree() / 2, 1);
    const double longest = span.length() / static_cast<double>(least_steps);
    const double shortest = std::min(dt_for(caution * shortest_step * tol_, from_), longest / 64);
    dt = std::min(dt, longest);
    dt *= snap_cell_crossing(surface_, from_.uv, dt * rate(from_));
    const double rest = span.hi - from_.t;
    const double steps = std::ceil(rest / std::max({dt, shortest, least_dt_}) - zero_tol);
    return steps > 1 ? from_.t + rest / steps : span.hi;
}

// The direction of a velocity, or that of the chord where the curve stands still for a moment.
vec3 heading(const vec3& velocity, double dt, const vec3& chord) {
    constexpr double least_share = 1e-6;
    const auto own = vec_unit(dt * velocity, least_share * vec_length(chord));
    return own ? *own : vec_normalize(chord, 0);
}

// Both the chord in space and the straight line in the parameters must follow the curve.
double marcher::allowance(const path_point& to) const {
    const double dt = to.t - from_.t;
    const vec3 chord = to.at.p - from_.at.p;
    const double length = vec_length(chord);
    const vec3 v0 = velocity(from_);
    const vec3 v1 = velocity(to);
    const double travel = dt * (vec_length(v0) + vec_length(v1)) / 2;
    if (std::max(travel, length) <= shortest_step * tol_) return greatest_growth;
    if (!(travel <= 2 * length + shortest_step * tol_) || length == 0) return 0.5;  // it turns back

    const double tolerance = working_tolerance * tol_;
    const vec3 t0 = heading(v0, dt, chord);
    const vec3 t1 = heading(v1, dt, chord);
    const double in_space =
        chord_for_curvature(path_curvature(from_.at.p, t0, to.at.p, t1), tolerance) / length;
    if (in_space < 1) return in_space;

    // A parabola that sets out so far to the side strays a quarter as far.
    const vec2 line = to.uv - from_.uv;
    const vec3 halfway = from_.at.p + 0.5 * chord + length / 8 * (t0 - t1);
    const vec3 halfway_miss = surface_.point(from_.uv + 0.5 * line) - halfway;
    const double stray_sq =
        std::max({vec_length_sq(vec_remove_component(uv_to_vector(from_.at, line), t0)) / 16,
                  vec_length_sq(vec_remove_component(uv_to_vector(to.at, line), t1)) / 16,
                  vec_length_sq(vec_remove_component(halfway_miss, chord / length))});
    return std::min(in_space, std::sqrt(tolerance / std::max(std::sqrt(stray_sq), small_tol)));
}

// The first point of a step at which the curve has changed sides at one of the edges.
path_point marcher::boundary_crossing(const path_point& to, edge_set edges) const {
    path_point before = from_;
    double after = to.t;
    const double fine_dt =
        std::min(dt_for(crossing_tolerance * tol_, from_), dt_for(crossing_tolerance * tol_, to));
    for (int i = 0; i < max_bisections && after - before.t > std::max(fine_dt, least_dt_); ++i) {
        const path_point middle = path_.at((before.t + after) / 2, piece::after, before);
        if (((middle.beyond(on_edge * tol_) ^ held_) & edges) != 0) {
            after = middle.t;
        } else {
            before = middle;
        }
    }
    return path_.at(after, piece::before, before);
}

marcher::step marcher::try_step(double t) const {
    step tried{path_.at(t, piece::before, from_)};
    const edge_set left = tried.to.beyond(off_surface * tol_) & ~held_;
    const edge_set came_back = held_ & ~tried.to.beyond(on_edge * tol_);
    if (const edge_set edges = left | came_back; edges != 0) {
        tried.to = boundary_crossing(tried.to, edges);
        tried.crossed = (tried.to.beyond(on_edge * tol_) ^ held_) & edges;
    }
    tried.allowance = allowance(tried.to);
    return tried;
}

// Where the surface is folded, the march may have followed the wrong side for some steps before
// that showed. They are taken back; the result is the earliest of them, on the side that was found.
path_point marcher::retract(path_point found) {
    for (std::vector<trace_point>& points = trace_.points; !points.back().after_gap;) {
        const path_point there = path_.at(points.back().t, piece::after, found);
        if (!(there.distance + crossing_tolerance * tol_ < points.back().distance)) break;
        found = there;
        points.pop_back();
        from_.t = points.back().t;
        from_.distance = points.back().distance;
    }
    return found;
}

// The first point after from_ at which the curve is on the part of the surface where it was found.
path_point marcher::track_back(const path_point& found) const {
    const edge_set beyond_already = found.beyond(on_edge * tol_);
    const double farthest = std::max(from_.distance, found.distance) + tol_;
    const double fine_dt = std::max(dt_for(crossing_tolerance * tol_, found), least_dt_);
    double before = from_.t;
    path_point after = found;
    for (int i = 0; i < max_bisections && after.t - before > fine_dt; ++i) {
        const path_point middle = path_.at((before + after.t) / 2, piece::after, after);
        if ((middle.beyond(on_edge * tol_) & ~beyond_already) == 0 && middle.distance <= farthest) {
            after = middle;
        } else {
            before = middle.t;
        }
    }
    return after;
}

void marcher::leap_to(const path_point& point) {
    trace_.points.push_back({point.at.p, point.uv, {}, {}, true, point.t, point.distance});
    ++gaps_;
}

void marcher::begin_at(const path_point& point) {
    from_ = point;
    held_ = point.beyond(off_surface * tol_);
    leap_to(point);
}

void marcher::record(const step& taken) {
    constexpr double same_parameters = 1e-3;  // as a share of the range
    const path_point& to = taken.to;
    trace_.farthest_outside =
        std::max({trace_.farthest_outside, std::abs(to.outside.u), std::abs(to.outside.v)});
    trace_point& last = trace_.points.back();
    const vec3 chord = to.at.p - last.point;
    const bool moved = vec_length(chord) >= std::max(same_point * tol_, zero_tol);
    if (moved && taken.allowance >= 1) {
        const double dt = to.t - from_.t;
        last.leaving = heading(velocity(from_), dt, chord);
        trace_.points.push_back(
            {to.at.p, to.uv, heading(velocity(to), dt, chord), {}, false, to.t, to.distance});
    } else if (moved || surface_.range().share(to.uv - last.uv) > same_parameters) {
        leap_to(to);
    }
    from_ = to;
    held_ ^= taken.crossed;
}

std::optional<trace> marcher::run() {
    const span_table& spans = path_.curve().spans();
    begin_at(path_.start());
    double dt = caution * path_.first_step(from_);
    std::size_t tries = 0;
    while (from_.t < spans.range().hi) {
        const double planned = plan(dt);
        const double span_end = spans.span_of(from_.t).hi;
        step taken = try_step(planned);
        // What no step is short enough for is a leap of the curve's image, and leaves a gap.
        for (++tries; !(taken.allowance >= 1) && taken.to.t - from_.t > least_dt_; ++tries) {
            if (tries > max_tries) break;
            const double share = std::max(0.1, caution * taken.allowance);
            taken = try_step(from_.t + share * (taken.to.t - from_.t));
        }
        if (tries > max_tries || gaps_ > max_gaps || !(taken.to.t > from_.t)) return std::nullopt;

        // A step that the end of a span cut short says little about the next.
        const double allowed = (taken.to.t - from_.t) * caution * taken.allowance;
        dt = std::min(allowed,
                      greatest_growth * (taken.to.t == span_end ? std::max(dt, span_end - from_.t)
                                                                : taken.to.t - from_.t));
        if (const auto better = path_.elsewhere(taken.to)) {
            const bool over_an_edge = taken.to.beyond(off_surface * tol_) != 0;
            begin_at(track_back(over_an_edge ? *better : retract(*better)));
        } else {
            record(taken);
        }
        if (held_ != 0 && taken.crossed != 0) dt = dt_for(step_after_crossing * tol_, from_);

        if (from_.t == span_end && span_end < spans.range().hi) {
            const path_point onward = path_.at(span_end, piece::after, from_);
            if (vec_distance(onward.at.p, from_.at.p) > tol_) begin_at(onward);
            from_ = onward;
            if (path_.curve().degree() == 1) dt = spans.range().length();
        }
    }
    return std::move(trace_);
}

}  // namespace

edge_set path_point::beyond(double length) const {
    edge_set edges = 0;
    for (const std::size_t direction : {along_u, along_v}) {
        if (outside[direction] < -length) edges |= low_edge(direction);
        if (outside[direction] > length) edges |= high_edge(direction);
    }
    return edges;
}

std::optional<trace> march_curve_on_surface(surface_path& path) { return marcher(path).run(); }

}  // namespace quintor::iges
