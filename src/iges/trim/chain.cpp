#include "iges/trim/chain.h"

#include <limits>

#include "iges/evaluate/curve.h"

namespace quintor::iges {
namespace {

// In units of trim_target::slack. A choice costs its gap, and more where it is not what a boundary
// usually does.
constexpr double reversal_cost = 0.05;  // more than rounding noise
constexpr double move_cost = 0.1;
constexpr double greatest_pole_gap = 0.5;  // so that there the side that is preferred decides
constexpr double other_side_cost = 1;
constexpr double skip_cost = 1.5;   // of a run other than the one that the sender put next
constexpr double on_seam_cost = 3;  // where a face touches itself there, other runs come first
constexpr double retrace_cost = 25;
constexpr double seam_crossing_cost = 35;

constexpr double near_seam_share = 0.1;  // of the range

// A run, or its copy on the other side of a seam.
struct placement {
    const inter_run* run;
    edge_set seam_edge = 0;  // the edge along which it lies, if that is a side of a seam
    bool moved = false;
    double off_seam = 0;  // how far from the seam the run itself strays
};

struct chain_element {
    std::vector<placement> placements;  // one, or two along a seam
    bool placed = false;
};

std::size_t direction_of(edge_set edge) {
    return (edge & both_edges(along_u)) != 0 ? along_u : along_v;
}

// The edge of a direction that the run is close to for most of its length, if any.
edge_set edge_near(const inter_run& run, std::size_t direction, const uv_range& range) {
    double length = 0;
    double sum = 0;
    for (std::size_t i = 1; i < run.points.size(); ++i) {
        const double chord = vec_distance(run.points[i - 1].point, run.points[i].point);
        length += chord;
        sum += chord * (run.points[i - 1].uv[direction] + run.points[i].uv[direction]) / 2;
    }
    if (sum / length < range[direction].at(near_seam_share)) return low_edge(direction);
    return sum / length > range[direction].at(1 - near_seam_share) ? high_edge(direction) : 0;
}

struct seam_copy {
    inter_run run;
    double off_seam = 0;
};

// The run laid on the edge opposite to `edge`; none when it strays from the seam.
std::optional<seam_copy> copy_across(const inter_run& run, edge_set edge,
                                     const trim_target& target) {
    const std::size_t direction = direction_of(edge);
    const std::size_t along = across(direction);
    const double opposite = target.range()[direction].at(edge == low_edge(direction) ? 1 : 0);
    const curve_handle seam = curve_handle::open_iso(target.surface(), along, opposite);
    inter_run copy;
    double off_seam = 0;
    for (inter_point point : run.points) {
        const curve_foot foot =
            curve_closest_point(seam, point.point, point.uv[along], target.precision());
        off_seam = std::max(vec_distance(foot.point, point.point), off_seam);
        if (!(off_seam <= sender_tolerance * target.slack())) return std::nullopt;
        point.point = foot.point;
        point.uv[direction] = opposite;
        point.uv[along] = foot.t;
        const std::vector<inter_point>& so_far = copy.points;
        if (so_far.empty() || vec_distance(so_far.back().point, point.point) > zero_tol) {
            copy.points.push_back(point);
        }
    }
    if (copy.points.size() < 2) return std::nullopt;
    return seam_copy{std::move(copy), off_seam};
}

// The runs of a boundary, and their copies.
class chain_elements {
public:
    chain_elements(const std::vector<inter_run>& runs, boundary_form form,
                   const trim_target& target)
        : form_(form) {
        copies_.reserve(runs.size());
        for (const inter_run& run : runs) {
            elements_.push_back({{{&run}}});
            // Parameters that the sender gave are on the side that it meant.
            if (form == boundary_form::uv) continue;
            for (const std::size_t direction : {along_u, along_v}) {
                const edge_set edge =
                    target.closed(direction) ? edge_near(run, direction, target.range()) : 0;
                auto copy = edge != 0 ? copy_across(run, edge, target) : std::nullopt;
                if (!copy) continue;
                copies_.push_back(std::move(copy->run));
                elements_.back().placements = {
                    {&run, edge, false, copy->off_seam},
                    {&copies_.back(), edge ^ both_edges(direction), true}};
                break;
            }
        }
    }

    const std::vector<chain_element>& all() const { return elements_; }
    bool any_on_seam() const { return !copies_.empty(); }

    // Runs that the projection cut at the seam go on beyond it. But where a run may lie along the
    // seam, the chain is to turn and follow that.
    double crossing_cost() const {
        return form_ == boundary_form::xyz && !any_on_seam() ? move_cost : seam_crossing_cost;
    }

private:
    boundary_form form_;
    std::vector<inter_run> copies_;
    std::vector<chain_element> elements_;
};

// One go at chaining, in which runs along a seam lean to the edges `preferred`.
class chainer {
public:
    chainer(const chain_elements& elements, const trim_target& target, edge_set preferred)
        : elements_(elements.all()),
          target_(target),
          preferred_(preferred),
          crossing_cost_(elements.crossing_cost()) {
        while (const auto first = first_choice()) follow(*first);
    }

    std::vector<chain> chains;
    double total_cost = 0;

private:
    struct choice {
        std::size_t element = 0;
        const placement* where = nullptr;
        bool reversed = false;
        chain_link link;
        double cost = std::numeric_limits<double>::infinity();
    };

    double link_cost(const chain_link& link) const {
        return link.gap + (link.crosses_seam() ? crossing_cost_ * target_.slack() : 0);
    }

    chain_link link_between(const inter_point& end, const inter_point& start) const {
        const vec2 step = start.uv - end.uv;
        const double in_space = vec_distance(end.point, start.point);
        const edge_set pole = target_.pole_at(end.point);
        if (pole != 0 && pole == target_.pole_at(start.point)) {
            return {.gap = greatest_pole_gap * std::min(in_space / widest_joint, target_.slack()),
                    .pole = pole};
        }
        if (target_.range().share(step) < near_seam_share) return {in_space};

        const chain_link direct{target_.length_between(end.uv, start.uv)};
        chain_link over{in_space};
        for (const std::size_t direction : {along_u, along_v}) {
            const double share = step[direction] / target_.range()[direction].length();
            if (target_.closed(direction) && std::abs(share) > 1 - near_seam_share) {
                over.turns[direction] = share < 0 ? 1 : -1;
            }
        }
        const bool meets = over.crosses_seam() && in_space <= widest_joint * target_.slack();
        return meets && in_space + sender_tolerance * target_.slack() < direct.gap ? over : direct;
    }

    // Whether the same stretch of the seam is in a chain already, on the same side.
    bool retraces(const placement& where) const {
        const std::size_t along = across(direction_of(where.seam_edge));
        const auto ends = [&](const placement& p) {
            return interval{p.run->points.front().uv[along], p.run->points.back().uv[along]};
        };
        const double middle = ends(where).at(0.5);
        return std::ranges::any_of(on_seam_, [&](const placement* earlier) {
            return earlier->seam_edge == where.seam_edge &&
                   (middle - ends(*earlier).lo) * (middle - ends(*earlier).hi) < 0;
        });
    }

    double placement_cost(const placement& where) const {
        if (where.seam_edge == 0) return 0;
        const double cost = on_seam_cost + (where.moved ? move_cost : 0) +
                            ((where.seam_edge & preferred_) == 0 ? other_side_cost : 0) +
                            (retraces(where) ? retrace_cost : 0);
        return cost * target_.slack();
    }

    // Replaces `best` when the element can follow the free end at less cost.
    void consider(std::size_t element, bool in_order, const inter_point& end, choice& best) const {
        for (const placement& where : elements_[element].placements) {
            for (const bool reversed : {false, true}) {
                const inter_point& start =
                    reversed ? where.run->points.back() : where.run->points.front();
                if (vec_distance(end.point, start.point) > best.cost &&
                    target_.pole_at(start.point) == 0) {
                    continue;
                }
                const chain_link link = link_between(end, start);
                const double disorder = (reversed ? reversal_cost : 0) + (in_order ? 0 : skip_cost);
                const double cost =
                    link_cost(link) + placement_cost(where) + disorder * target_.slack();
                if (!best.where || cost < best.cost) {
                    best = {element, &where, reversed, link, cost};
                }
            }
        }
    }

    choice chain_nearest(const inter_point& end, std::size_t last_element) const {
        choice best;
        for (std::size_t i = 1; i < elements_.size(); ++i) {
            const std::size_t element = (last_element + i) % elements_.size();
            if (elements_[element].placed) continue;
            consider(element, i == 1, end, best);
            // The sender's own order holds as long as it makes sense.
            if (i == 1 && best.where->seam_edge == 0 &&
                best.cost <= sender_tolerance * target_.slack()) {
                break;
            }
        }
        return best;
    }

    // A chain starts with a run whose place is certain, or else with the one that has most claim to
    // its own side of the seam.
    std::optional<choice> first_choice() const {
        std::optional<choice> on_seam;
        double farthest = -1;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (elements_[i].placed) continue;
            const std::vector<placement>& places = elements_[i].placements;
            if (places.size() == 1) return choice{i, places.data()};
            if (on_seam && places[0].off_seam < farthest + target_.slack()) continue;
            farthest = places[0].off_seam;
            on_seam =
                choice{i, &places[placement_cost(places[1]) < placement_cost(places[0]) ? 1 : 0]};
        }
        return on_seam;
    }

    void chain_place(const choice& chosen, chain& into) {
        elements_[chosen.element].placed = true;
        if (chosen.where->seam_edge != 0) on_seam_.push_back(chosen.where);
        into.runs.push_back(*chosen.where->run);
        if (chosen.reversed) reverse_intersect_points(into.runs.back());
    }

    void follow(choice current) {
        const double widest = widest_joint * target_.slack();
        chain& built = chains.emplace_back();
        for (;;) {
            chain_place(current, built);
            const inter_point& end = built.runs.back().points.back();
            current = chain_nearest(end, current.element);
            if (!current.where || current.link.gap > widest) {
                const chain_link back = link_between(end, built.runs.front().points.front());
                if (!current.where || back.gap <= widest) {
                    built.links.push_back(back);
                    total_cost += link_cost(back);
                    return;
                }
            }
            built.links.push_back(current.link);
            total_cost += current.cost;
        }
    }

    std::vector<chain_element> elements_;
    const trim_target& target_;
    edge_set preferred_;
    double crossing_cost_;
    std::vector<const placement*> on_seam_;
};

}  // namespace

vec2 chain::winding() const {
    vec2 turns;
    for (const chain_link& link : links) turns = turns + link.turns;
    return turns;
}

double chain::area(const uv_range& range) const {
    std::vector<vec2> unrolled;
    vec2 shift;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        for (const inter_point& point : runs[i].points) unrolled.push_back(point.uv + shift);
        shift =
            shift + vec2{links[i].turns.u * range.u.length(), links[i].turns.v * range.v.length()};
    }
    return polygon_area(unrolled);
}

double widest_gap(const std::vector<inter_run>& runs, double limit) {
    const std::size_t count = 2 * runs.size();
    const auto end = [&](std::size_t i) -> const vec3& {
        const std::vector<inter_point>& points = runs[i % count / 2].points;
        return (i % 2 == 0 ? points.front() : points.back()).point;
    };
    double widest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double nearest = vec_distance(end(i), end(i + count - 1));
        for (std::size_t j = i + 1; j + 1 < i + count && nearest > widest; ++j) {
            nearest = std::min(nearest, vec_distance(end(i), end(j)));
        }
        if (nearest <= limit) widest = std::max(widest, nearest);
    }
    return widest;
}

std::vector<chain> chain_build(const std::vector<inter_run>& runs, boundary_form form,
                               const trim_target& target, std::optional<vec2> inside) {
    const chain_elements elements(runs, form, target);
    if (!elements.any_on_seam() || target.poles() == 0) {
        return chainer(elements, target, 0).chains;
    }

    // A chain that comes to the seam by way of a pole learns only later which side was right.
    chainer low(elements, target, edge_u0 | edge_v0);
    chainer high(elements, target, edge_u1 | edge_v1);
    bool take_high = high.total_cost < low.total_cost;
    if (std::abs(high.total_cost - low.total_cost) < sender_tolerance * target.slack()) {
        const std::size_t around = target.closed(along_u) ? along_u : along_v;
        take_high = inside ? (*inside)[around] > target.range().centre()[around]
                           : low.chains.front().area(target.range()) < 0;
    }
    return std::move(take_high ? high.chains : low.chains);
}

}  // namespace quintor::iges
