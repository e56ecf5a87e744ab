#include "iges/trim/loops.h"

#include "iges/trim/curve_on_surface.h"
#include "iges/trim/roles.h"

namespace quintor::iges {
namespace {

// In units of ProjectTol. A gap within these is crossed by a record, and a wider one by a Spline.
constexpr double longest_tail = 12;  // along the surface
constexpr double widest_tail = 4;    // from the end of the run

double turn_count(const chain& c) { return std::abs(c.winding().u) + std::abs(c.winding().v); }
bool is_ring(const chain& c) { return turn_count(c) != 0; }

// Whether an area in the parameters is none: below this share of the range's.
bool is_no_area(double area, const uv_range& range) {
    constexpr double least_share = 1e-13;
    return std::abs(area) <= least_share * range.u.length() * range.v.length();
}

// A point, or a slit that goes there and back, as along a seam.
bool is_slit(const chain& c, const uv_range& range) {
    return !is_ring(c) && is_no_area(c.area(range), range);
}

double length_of(const chain& c) {
    double length = 0;
    for (const inter_run& run : c.runs) length += run_chords(run.points).back();
    return length;
}

double distance_to_run(const vec3& point, const inter_run& run) {
    double nearest = vec_distance(point, run.points.front().point);
    for (std::size_t i = 1; i < run.points.size(); ++i) {
        const vec3& from = run.points[i - 1].point;
        const vec3 step = run.points[i].point - from;
        const double along = std::clamp(
            vec_dot(point - from, step) / std::max(vec_length_sq(step), small_tol), 0.0, 1.0);
        nearest = std::min(nearest, vec_distance(point, from + along * step));
    }
    return nearest;
}

// Whether a run goes back the way that another came.
bool retraces(const inter_run& back, const inter_run& forth, double reach) {
    constexpr std::size_t samples = 8;
    const std::vector<inter_point>& points = back.points;
    if (vec_distance(points.front().point, forth.points.back().point) > reach ||
        vec_distance(points.back().point, forth.points.front().point) > reach) {
        return false;
    }
    for (std::size_t k = 1; k < samples; ++k) {
        if (distance_to_run(points[k * (points.size() - 1) / samples].point, forth) > reach) {
            return false;
        }
    }
    return true;
}

// Whether all of one run lies along another.
bool lies_along(const inter_run& part, const inter_run& whole, double reach) {
    constexpr std::size_t samples = 8;
    const std::vector<inter_point>& points = part.points;
    for (std::size_t k = 0; k <= samples; ++k) {
        if (distance_to_run(points[k * (points.size() - 1) / samples].point, whole) > reach) {
            return false;
        }
    }
    return true;
}

// Cuts a run back to its point nearest to a place, at its end or at its start.
void cut_back_to(inter_run& run, const vec3& place, bool at_end) {
    std::vector<inter_point>& points = run.points;
    const auto nearest = std::ranges::min_element(
        points, {}, [&](const inter_point& p) { return vec_distance(p.point, place); });
    const std::ptrdiff_t k =
        std::clamp<std::ptrdiff_t>(nearest - points.begin(), 1, std::ssize(points) - 2);
    if (at_end) {
        points.erase(points.begin() + k + 1, points.end());
        run.tail.clear();
    } else {
        points.erase(points.begin(), points.begin() + k);
    }
}

// From the end of one run to the start of another that lies at the same place in space.
chain_link link_in_place(const inter_point& end, const inter_point& start,
                         const trim_target& target) {
    chain_link link{vec_distance(end.point, start.point)};
    for (const std::size_t direction : {along_u, along_v}) {
        const double share =
            (start.uv[direction] - end.uv[direction]) / target.range()[direction].length();
        if (target.closed(direction) && std::abs(share) > 0.5)
            link.turns[direction] = share < 0 ? 1 : -1;
    }
    const edge_set pole = target.pole_at(end.point);
    if (pole != 0 && pole == target.pole_at(start.point)) link.pole = pole;
    return link;
}

// Whether two runs that lie together in space are the two sides of a seam on the surface.
bool on_both_sides_of_seam(const inter_run& back, const inter_run& forth,
                           const trim_target& target) {
    const inter_point& middle = back.points[back.points.size() / 2];
    const auto nearest = std::ranges::min_element(forth.points, {}, [&](const inter_point& p) {
        return vec_distance(p.point, middle.point);
    });
    for (const std::size_t direction : {along_u, along_v}) {
        const double apart = std::abs(nearest->uv[direction] - middle.uv[direction]);
        if (target.closed(direction) && apart > target.range()[direction].length() / 2) {
            return true;
        }
    }
    return false;
}

// A boundary may go up to a pole and straight back, all the way or part of it, as senders go along
// a seam. That slit bounds nothing, and on the surface it may seem to go around the pole, so it is
// cut out; the places where the slits lay are returned. But where it goes up one side of the seam
// and down the other, the face lies between the two.
std::vector<vec2> cut_out_slits_to_poles(chain& c, const trim_target& target) {
    const double reach = widest_joint * target.slack();
    std::vector<vec2> slits;
    for (std::size_t i = 0; c.runs.size() > 2 && i < c.runs.size();) {
        const std::size_t n = c.runs.size();
        const std::size_t next = (i + 1) % n;
        if (c.links[i].pole == 0 || on_both_sides_of_seam(c.runs[next], c.runs[i], target)) {
            ++i;
            continue;
        }
        const bool whole = retraces(c.runs[next], c.runs[i], reach);
        // A run that lies at the pole alone goes along it, and back along nothing.
        const auto goes_part_of = [&](const inter_run& part, const vec3& far_end,
                                      const inter_run& other) {
            return !whole && other.points.size() > 2 && target.pole_at(far_end) == 0 &&
                   lies_along(part, other, reach);
        };
        const bool back_along =
            goes_part_of(c.runs[next], c.runs[next].points.back().point, c.runs[i]);
        const bool forth_along =
            !back_along && goes_part_of(c.runs[i], c.runs[i].points.front().point, c.runs[next]);
        if (!whole && !back_along && !forth_along) {
            ++i;
            continue;
        }
        // The two go last, and the run before them leads to the first.
        const auto turn = static_cast<std::ptrdiff_t>((next + 1) % n);
        std::rotate(c.runs.begin(), c.runs.begin() + turn, c.runs.end());
        std::rotate(c.links.begin(), c.links.begin() + turn, c.links.end());
        inter_run& forth = c.runs[n - 2];
        inter_run& back = c.runs[n - 1];
        const inter_run& shorter = forth_along ? forth : back;
        slits.push_back(shorter.points[shorter.points.size() / 2].uv);
        if (whole) {
            c.runs.resize(n - 2);
            c.links.resize(n - 2);
            c.links.back() =
                link_in_place(c.runs.back().points.back(), c.runs.front().points.front(), target);
        } else if (back_along) {  // back only part of the way
            cut_back_to(forth, back.points.back().point, true);
            c.runs.resize(n - 1);
            c.links.resize(n - 1);
            c.links.back() =
                link_in_place(c.runs.back().points.back(), c.runs.front().points.front(), target);
        } else {  // from part of the way
            cut_back_to(back, forth.points.front().point, false);
            c.runs.erase(c.runs.end() - 2);
            c.links.erase(c.links.end() - 2);
            c.links[n - 3] =
                link_in_place(c.runs[n - 3].points.back(), c.runs.back().points.front(), target);
        }
        i = 0;
    }
    return slits;
}

// Whether a point lies inside a chain that does not cross a seam.
bool chain_holds(const chain& c, vec2 point) {
    bool inside = false;
    vec2 from = c.runs.back().points.back().uv;
    for (const inter_run& run : c.runs) {
        for (const inter_point& p : run.points) {
            const vec2 to = p.uv;
            if ((from.v > point.v) != (to.v > point.v) &&
                (vec2_cross(to - from, point - from) > 0) == (to.v > from.v)) {
                inside = !inside;
            }
            from = to;
        }
    }
    return inside;
}

// A chain that touches a pole does not go around it: there it can take back any turn.
void unwind_at_pole(chain& c) {
    const auto at_pole =
        std::ranges::find_if(c.links, [](const chain_link& l) { return l.pole != 0; });
    if (at_pole != c.links.end()) at_pole->turns = at_pole->turns - c.winding();
}

// Whether two ends meet in space but not on the surface: one lies on the wrong fold of it.
bool is_torn(const chain& c, const trim_target& target) {
    constexpr double contrast = 10;
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        const double in_space = vec_distance(c.runs[i].points.back().point,
                                             c.runs[(i + 1) % c.runs.size()].points.front().point);
        if (c.links[i].gap > contrast * in_space + widest_joint * target.slack()) return true;
    }
    return false;
}

void reverse_runs(std::span<inter_run> runs, std::span<chain_link> links) {
    std::ranges::reverse(runs);
    std::ranges::reverse(links);
    for (inter_run& run : runs) reverse_intersect_points(run);
    for (chain_link& link : links) link.turns = -1 * link.turns;
}

// A face that goes right around a surface has one edge twice. Where that is not the surface's seam,
// the two are a slit, and the chain between them may run either way. It is turned round.
void untwist(chain& c, const trim_target& target) {
    const auto meet = [&](const inter_point& a, const inter_point& b) {
        return vec_distance(a.point, b.point) <= widest_joint * target.slack();
    };
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        vec2 turns;
        for (std::size_t j = i; j + 1 < c.runs.size(); ++j) {
            turns = turns + c.links[j].turns;
            if (2 * turns != c.winding() || j == i ||
                !meet(c.runs[i].points.back(), c.runs[j + 1].points.front())) {
                continue;
            }
            reverse_runs(std::span(c.runs).subspan(i + 1, j - i),
                         std::span(c.links).subspan(i, j - i + 1));
            return;
        }
    }
}

void reverse_chain(chain& c) {
    reverse_runs(c.runs, c.links);
    std::rotate(c.links.begin(), c.links.begin() + 1, c.links.end());
}

// A loop as it grows. Whatever it is to go on with, it gets there by a straight line.
class loop_builder {
public:
    explicit loop_builder(trim_target& target) : target_(target) {}

    void add(inter_run run) {
        if (!runs_.empty()) go_to(run.points.front().uv);
        runs_.push_back(std::move(run));
    }

    void go_to(vec2 uv) {
        const vec2 from = runs_.back().last_uv();
        if (target_.range().share(uv - from) <= uv_tol) return;
        if (!stays_at_end(from, uv)) {
            const auto line = make_ncurve({0, 0, 1, 1}, {{from.u, from.v, 0}, {uv.u, uv.v, 0}});
            auto bridge = project_curve_2(*curve_handle::open(line), false, target_, {});
            failed_ = failed_ || !bridge;
            if (bridge) std::ranges::move(bridge->runs, std::back_inserter(runs_));
        }
        if (target_.range().share(uv - runs_.back().last_uv()) > uv_tol) {
            runs_.back().tail.push_back(uv);
        }
    }

    // False when some bridge could not be built.
    bool close(std::vector<trim_loop>& loops) {
        go_to(runs_.front().points.front().uv);
        loops.push_back({std::move(runs_)});
        return !failed_;
    }

private:
    bool stays_at_end(vec2 from, vec2 to) const {
        const auto near_end = [&](vec2 uv) {
            return vec_distance(target_.surface().point(uv), runs_.back().points.back().point) <=
                   widest_tail * target_.tol();
        };
        return near_end(to) && near_end(vec2_lerp(from, to, 0.5)) &&
               target_.length_between(from, to) <= longest_tail * target_.tol();
    }

    trim_target& target_;
    std::vector<inter_run> runs_;
    bool failed_ = false;
};

// A place on the rim of the range is counted counter-clockwise from its first corner, with one unit
// for each edge.
constexpr double rim_length = 4;

double rim_place(edge_set edge, vec2 uv, const uv_range& range) {
    const double u = (uv.u - range.u.lo) / range.u.length();
    const double v = (uv.v - range.v.lo) / range.v.length();
    return edge == edge_v0 ? u : edge == edge_u1 ? 1 + v : edge == edge_v1 ? 3 - u : 4 - v;
}

vec2 rim_point(double place, const uv_range& range) {
    const double s = std::fmod(place + rim_length, rim_length);
    if (s < 2) return s < 1 ? range.at(s, 0) : range.at(1, s - 1);
    return s < 3 ? range.at(3 - s, 1) : range.at(0, 4 - s);
}

// What a chain does between two crossings of a seam.
struct rim_piece {
    std::vector<inter_run> runs;
    double entry = 0;
    double exit = 0;
};

// The edge by which a link leaves the range, or by which it comes back.
edge_set edge_of(const chain_link& link, bool leaving) {
    if (link.pole != 0) return link.pole;
    const std::size_t direction = link.turns.u != 0 ? along_u : along_v;
    return (link.turns[direction] > 0) == leaving ? high_edge(direction) : low_edge(direction);
}

void cut_at_seams(chain c, const uv_range& range, std::vector<rim_piece>& pieces) {
    const std::size_t n = c.runs.size();
    const auto first_cut = static_cast<std::size_t>(
        std::ranges::find_if(c.links, &chain_link::crosses_seam) - c.links.begin());
    for (std::size_t i = first_cut + 1; i <= first_cut + n; ++i) {
        const chain_link& before = c.links[(i - 1) % n];
        const chain_link& after = c.links[i % n];
        inter_run& run = c.runs[i % n];
        if (before.crosses_seam()) {
            pieces.push_back(
                {.entry = rim_place(edge_of(before, false), run.points.front().uv, range)});
        }
        if (after.crosses_seam()) {
            pieces.back().exit = rim_place(edge_of(after, true), run.points.back().uv, range);
        }
        pieces.back().runs.push_back(std::move(run));
    }
}

// The pieces have their region on the left. So from each exit the region's border follows the rim
// counter-clockwise to the next entry.
bool join_along_rim(std::vector<rim_piece> pieces, trim_target& target,
                    std::vector<trim_loop>& loops) {
    const auto way = [](double from, double to) {
        return std::fmod(to - from + rim_length + uv_tol, rim_length) - uv_tol;
    };
    while (!pieces.empty()) {
        loop_builder loop(target);
        auto next = pieces.begin();
        const double home = next->entry;
        for (bool closed = false; !closed;) {
            const double exit = next->exit;
            for (inter_run& run : next->runs) loop.add(std::move(run));
            pieces.erase(next);
            next = std::ranges::min_element(pieces, {},
                                            [&](const rim_piece& p) { return way(exit, p.entry); });
            closed = next == pieces.end() || way(exit, home) <= way(exit, next->entry);
            const double entry = exit + way(exit, closed ? home : next->entry);
            for (int corner = static_cast<int>(exit) + 1; corner < entry; ++corner) {
                loop.go_to(rim_point(corner, target.range()));
            }
        }
        if (!loop.close(loops)) return false;
    }
    return true;
}

// Where a ring lies in the direction across it, as a share of the range.
double level_of(const chain& ring, std::size_t direction, const uv_range& range) {
    double sum = 0;
    double count = 0;
    for (const inter_run& run : ring.runs) {
        for (const inter_point& point : run.points) sum += point.uv[direction];
        count += static_cast<double>(run.points.size());
    }
    return (sum / count - range[direction].lo) / range[direction].length();
}

// Whether a ring has the greater values of the parameter across it on its left.
bool has_above_on_left(const chain& ring) {
    const vec2 turns = ring.winding();
    return turns.u > 0 || turns.v < 0;
}

// A slit to a pole has what its boundary bounds on both its sides. So where the rest of the
// boundary leaves the slits outside, it bounds the rest of the surface; and a ring has the side of
// the slits on its left, or for a hole on its right.
void side_with_slits(trim_boundary& boundary, const std::vector<vec2>& slits,
                     const uv_range& range) {
    if (boundary.chains.size() != 1 || slits.empty()) return;
    chain& c = boundary.chains.front();
    if (is_ring(c)) {
        const std::size_t direction = c.winding().u != 0 ? along_v : along_u;
        const interval& across = range[direction];
        const bool above = (slits.front()[direction] - across.lo) / across.length() >
                           level_of(c, direction, range);
        if (has_above_on_left(c) != (above != boundary.is_hole)) reverse_chain(c);
    } else if (std::ranges::none_of(c.links, &chain_link::crosses_seam) &&
               std::ranges::none_of(slits, [&](vec2 slit) { return chain_holds(c, slit); })) {
        boundary.is_hole = !boundary.is_hole;
    }
}

// Whether the region of a ring that has no partner lies above it.
bool region_is_above(const chain& ring, std::size_t direction, bool is_hole,
                     const trim_target& target) {
    constexpr double on_rim = 1e-4;
    const edge_set poles = target.poles() & both_edges(direction);
    if (poles == low_edge(direction) || poles == high_edge(direction)) {
        return poles == high_edge(direction);
    }
    const double level = level_of(ring, direction, target.range());
    if (level < on_rim || level > 1 - on_rim) return level < on_rim;
    return has_above_on_left(ring) != is_hole;  // the face is on the left
}

// Rings bound bands, from the lowest to the next and so on.
bool join_rings(std::vector<chain> rings, bool is_hole, trim_target& target,
                std::vector<trim_loop>& loops) {
    const std::size_t direction = rings.front().winding().u != 0 ? along_v : along_u;
    const auto crosswise = [&](const chain& ring) { return ring.winding()[direction] != 0; };
    if (std::ranges::any_of(rings, crosswise)) return false;
    std::ranges::sort(rings, {},
                      [&](const chain& ring) { return level_of(ring, direction, target.range()); });

    bool above =
        rings.size() % 2 == 0 || region_is_above(rings.front(), direction, is_hole, target);
    std::vector<rim_piece> pieces;
    for (chain& ring : rings) {
        if (has_above_on_left(ring) != above) reverse_chain(ring);
        cut_at_seams(std::move(ring), target.range(), pieces);
        above = !above;
    }
    return join_along_rim(std::move(pieces), target, loops);
}

bool close_chain(chain c, trim_target& target, std::vector<trim_loop>& loops) {
    if (std::ranges::any_of(c.links, &chain_link::crosses_seam)) {
        const uv_range& range = target.range();
        const double area = c.area(range);
        if (area < 0) reverse_chain(c);
        std::vector<rim_piece> pieces;
        cut_at_seams(std::move(c), range, pieces);
        const std::size_t first = loops.size();
        if (!join_along_rim(std::move(pieces), target, loops)) return false;

        // A piece that is no more than noise at the seam can send a loop right around the rim.
        // One that lies along the rim makes a loop of no size, which bounds nothing.
        double joined = 0;
        for (std::size_t i = first; i < loops.size();) {
            const double loop_area = polygon_area(loop_polygon(loops[i]));
            joined += loop_area;
            if (is_no_area(loop_area, range) && loops.size() - first > 1) {
                loops.erase(loops.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        return std::abs(joined - std::abs(area)) < range.u.length() * range.v.length() / 2;
    }
    loop_builder loop(target);
    for (inter_run& run : c.runs) loop.add(std::move(run));
    return loop.close(loops);
}

}  // namespace

std::optional<trim_boundary> make_boundary(const std::vector<inter_run>& runs, boundary_form form,
                                           bool is_hole, const trim_target& target,
                                           std::optional<vec2> inside) {
    const double widest = widest_joint * target.slack();
    trim_boundary boundary{chain_build(runs, form, target, inside), is_hole};
    std::vector<chain>& chains = boundary.chains;

    // A run shorter than the sender's gaps may have been passed by.
    if (chains.size() > 1)
        std::erase_if(chains, [&](const chain& c) { return length_of(c) <= widest; });
    std::vector<vec2> slits;
    for (chain& c : chains) {
        std::ranges::move(cut_out_slits_to_poles(c, target), std::back_inserter(slits));
        unwind_at_pole(c);
        if (turn_count(c) == 2) untwist(c, target);
        if (turn_count(c) > 1) return std::nullopt;
        if (form == boundary_form::xyz && is_torn(c, target)) return std::nullopt;
        for (const chain_link& link : c.links)
            boundary.has_gap = boundary.has_gap || link.gap > widest;
    }
    // A seam that a boundary goes up and down, as beside a pole or between rings, may miss the
    // rest by more than a joint. Then it is a slit of its own, which bounds nothing.
    const auto slit = [&](const chain& c) {
        return is_slit(c, target.range()) ||
               (c.runs.size() == 2 && retraces(c.runs[1], c.runs[0], widest));
    };
    if (!std::ranges::all_of(chains, slit)) {
        const auto at_pole = [](const chain_link& link) { return link.pole != 0; };
        for (const chain& c : chains) {
            if (!slit(c) || std::ranges::none_of(c.links, at_pole)) continue;
            const std::vector<inter_point>& points = c.runs.front().points;
            slits.push_back(points[points.size() / 2].uv);
        }
        std::erase_if(chains, slit);
    }
    if (chains.size() > 1 && !std::ranges::all_of(chains, is_ring)) {
        return std::nullopt;
    }
    side_with_slits(boundary, slits, target.range());
    return boundary;
}

std::vector<vec2> loop_polygon(const trim_loop& loop) {
    std::vector<vec2> polygon;
    for (const inter_run& run : loop.runs) {
        for (const inter_point& point : run.points) polygon.push_back(point.uv);
        polygon.insert(polygon.end(), run.tail.begin(), run.tail.end());
    }
    return polygon;
}

bool encloses_nothing(const trim_boundary& boundary, const uv_range& range) {
    return std::ranges::all_of(boundary.chains, [&](const chain& c) { return is_slit(c, range); });
}

std::optional<std::vector<trim_loop>> close_loops(std::vector<trim_boundary> boundaries,
                                                  trim_target& target) {
    std::vector<trim_loop> loops;
    std::size_t labelled = 0;
    const auto label_new_loops = [&](bool is_hole) {
        for (const std::size_t first = labelled; labelled < loops.size(); ++labelled) {
            loops[labelled].is_hole = is_hole;
            loops[labelled].boundary = first;
        }
    };

    std::vector<chain> rings;
    bool rings_are_holes = true;
    for (trim_boundary& boundary : boundaries) {
        for (chain& c : boundary.chains) {
            if (is_ring(c)) {
                rings.push_back(std::move(c));
                rings_are_holes = rings_are_holes && boundary.is_hole;
            } else if (!close_chain(std::move(c), target, loops)) {
                return std::nullopt;
            }
        }
        label_new_loops(boundary.is_hole);
    }
    if (!rings.empty() && !join_rings(std::move(rings), rings_are_holes, target, loops)) {
        return std::nullopt;
    }
    label_new_loops(rings_are_holes);

    settle_roles(loops, target);
    std::ranges::stable_sort(loops, {}, &trim_loop::is_hole);
    return loops;
}

}  // namespace quintor::iges
