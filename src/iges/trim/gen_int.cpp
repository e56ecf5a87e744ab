#include "iges/trim/gen_int.h"

#include <algorithm>

#include "iges/evaluate/hermite.h"
#include "iges/geometry/vectors.h"

namespace quintor::iges {
namespace {

// In units of the tolerance. A segment that bulges further from its chord, as only those of very
// large parts can, shows facets where it is drawn with a fixed number of chords.
constexpr double greatest_bulge = 1500;

// Whether one segment from point `first` to point `last` passes all the points between, and the
// path halfway from each of them to the next.
bool one_segment_serves(std::span<const inter_point> points, std::span<const double> lengths,
                        std::size_t first, std::size_t last, double tolerance) {
    const double length = lengths[last] - lengths[first];
    const hermite_segment segment{points[first].point, points[last].point,
                                  length * points[first].tangent, length * points[last].tangent};
    const vec3 span = points[last].point - points[first].point;
    const double lean = std::max(vec_cross_length(span, points[first].tangent),
                                 vec_cross_length(span, points[last].tangent));
    if (lean / 4 > greatest_bulge * tolerance) return false;
    const auto passes = [&](const vec3& target, double along) {
        const double s = (along - lengths[first]) / length;
        return segment_closest_param(target, segment, s, tolerance) < tolerance * tolerance;
    };
    for (std::size_t i = first; i < last; ++i) {
        const inter_point& from = points[i];
        const inter_point& to = points[i + 1];
        const double chord = lengths[i + 1] - lengths[i];
        const vec3 halfway =
            0.5 * (from.point + to.point) + chord / 8 * (from.tangent - to.tangent);
        if (!passes(halfway, lengths[i] + chord / 2)) return false;
        if (i + 1 < last && !passes(to.point, lengths[i + 1])) return false;
    }
    return true;
}

db_inter_uv make_record(vec2 uv, double t) {
    return {{static_cast<float>(uv.u), static_cast<float>(uv.v)}, {}, static_cast<float>(t)};
}

// Points that crowd within the tolerance share a record. The two ends of a long step always have
// their own, since beside a pole a point that is close may have quite other parameters.
std::vector<db_inter_uv> write_surface_params(const inter_run& run, std::span<const double> lengths,
                                              std::span<const std::size_t> kept, double tolerance) {
    std::vector<db_inter_uv> records = {make_record(run.points.front().uv, 0)};
    double recorded = 0;
    for (std::size_t node = 0; node + 1 < kept.size(); ++node) {
        const interval segment{lengths[kept[node]], lengths[kept[node + 1]]};
        for (std::size_t i = kept[node] + 1; i <= kept[node + 1]; ++i) {
            const bool crowded = i + 1 < lengths.size() && lengths[i] - recorded <= tolerance &&
                                 lengths[i + 1] - lengths[i] <= tolerance;
            if (crowded) continue;
            const double t =
                static_cast<double>(node) + (lengths[i] - segment.lo) / segment.length();
            records.push_back(make_record(run.points[i].uv, t));
            recorded = lengths[i];
        }
    }
    for (const vec2 uv : run.tail) records.push_back(make_record(uv, records.back().t));
    return records;
}

}  // namespace

std::vector<double> run_chords(std::span<const inter_point> points) {
    std::vector<double> lengths(points.size());
    for (std::size_t i = 1; i < points.size(); ++i) {
        lengths[i] = lengths[i - 1] + vec_distance(points[i - 1].point, points[i].point);
    }
    return lengths;
}

void reverse_intersect_points(inter_run& run) {
    std::ranges::reverse(run.points);
    for (inter_point& point : run.points) point.tangent = -point.tangent;
}

// Each segment's reach is doubled until it fails, and then found by bisection.
std::vector<std::size_t> thin_intersect_points(std::span<const inter_point> points,
                                               double tolerance) {
    constexpr double margin = 0.9;  // for the places between those that are tested
    const std::vector<double> lengths = run_chords(points);
    const std::size_t last = points.size() - 1;
    std::vector<std::size_t> kept = {0};
    while (kept.back() < last) {
        const std::size_t from = kept.back();
        std::size_t good = from + 1;
        std::size_t bad = points.size();
        while (good + 1 < bad) {
            const std::size_t next =
                bad > last ? std::min(good + (good - from), last) : (good + bad) / 2;
            (one_segment_serves(points, lengths, from, next, margin * tolerance) ? good : bad) =
                next;
        }
        kept.push_back(good);
    }
    return kept;
}

spline_body write_intersect_spline(const inter_run& run, db_link surface, double tolerance) {
    const std::vector<double> lengths = run_chords(run.points);
    const std::vector<std::size_t> kept = thin_intersect_points(run.points, tolerance);
    std::vector<db_spline_node> nodes;
    nodes.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const std::size_t segment = std::min(i, kept.size() - 2);
        nodes.push_back({run.points[kept[i]].point, run.points[kept[i]].tangent,
                         lengths[kept[segment + 1]] - lengths[kept[segment]]});
    }

    spline_body spline = make_spline(std::move(nodes));
    inter_block& block = spline.inter.emplace();
    block.records = write_surface_params(run, lengths, kept, tolerance);
    block.head = {.n = static_cast<std::uint16_t>(block.records.size()),
                  .surf0 = surface,
                  .flags = DB_INTER_PARAM,
                  .end_index = static_cast<std::uint16_t>(block.records.size() - 2),
                  .end_dist = 1};
    return spline;
}

}  // namespace quintor::iges
