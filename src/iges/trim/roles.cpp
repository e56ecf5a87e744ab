/*
 * Groups a face's loops into one region per boundary, sums their polygon areas, and may then
 * rewrite the hole flags in place. The first region in boundary order that is not a hole is the
 * one the tests compare with. Either the largest region takes its place as the outer one, or every
 * loop becomes a hole, or nothing changes.
 */
#include "iges/trim/roles.h"

#include <map>

namespace quintor::iges {
namespace {

// The loops that one boundary has become, as polygons in the parameters.
struct region {
    std::vector<std::vector<vec2>> polygons;
    double area = 0;
    bool is_hole = false;
};

void add_loop(region& to, const trim_loop& loop) {
    to.polygons.push_back(loop_polygon(loop));
    to.area += std::abs(polygon_area(to.polygons.back()));
    // The last loop added decides the flag for its whole boundary.
    to.is_hole = loop.is_hole;
}

// Counts the edges that cross the point's level at a greater u, and an odd count means inside. All
// polygons of the region share one count.
bool holds(const region& r, vec2 point) {
    bool inside = false;
    for (const std::vector<vec2>& polygon : r.polygons) {
        vec2 from = polygon.back();
        for (const vec2 to : polygon) {
            // Both ends are compared with the same strict test, so a vertex exactly at the point's
            // level is not counted twice.
            if ((from.v > point.v) != (to.v > point.v) &&
                (vec2_cross(to - from, point - from) > 0) == (to.v > from.v)) {
                inside = !inside;
            }
            from = to;
        }
    }
    return inside;
}

// Boundaries may touch, so several points have a vote.
bool encloses(const region& outer, const region& inner) {
    constexpr std::size_t voters = 7;
    const std::vector<vec2>& polygon = inner.polygons.front();
    std::size_t votes = 0;
    for (std::size_t i = 0; i < voters; ++i) {
        // The voters are spread over the first polygon only. With 3 points the indices are 0, 0,
        // 0, 1, 1, 2, 2, so small polygons vote repeatedly; 4 votes of 7 win.
        votes += holds(outer, polygon[i * polygon.size() / voters]) ? 1 : 0;
    }
    return votes > voters / 2;
}

}  // namespace

void settle_roles(std::vector<trim_loop>& loops, const trim_target& target) {
    if (loops.size() < 2) return;
    std::map<std::size_t, region> regions;
    for (const trim_loop& loop : loops) add_loop(regions[loop.boundary], loop);
    const auto named =
        std::ranges::find_if(regions, [](const auto& r) { return !r.second.is_hole; });
    if (named == regions.end() || regions.size() < 2) return;

    const auto largest =
        std::ranges::max_element(regions, {}, [](const auto& r) { return r.second.area; });
    if (largest != named && encloses(largest->second, named->second)) {
        // Everything but the largest boundary becomes a hole, the one named as outer included.
        for (trim_loop& loop : loops) loop.is_hole = loop.boundary != largest->first;
        return;
    }
    const bool endless =
        target.has_seam_and_pole() || (target.closed(along_u) && target.closed(along_v));
    const auto is_held = [&](const auto& r) {
        return r.second.is_hole && encloses(named->second, r.second);
    };
    if (endless && std::ranges::none_of(regions, is_held)) {
        for (trim_loop& loop : loops) loop.is_hole = true;
    }
}

}  // namespace quintor::iges
