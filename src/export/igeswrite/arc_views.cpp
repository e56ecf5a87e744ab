/*
 * Sorts arcs by the way they face and gathers neighbours into views with a common frame.
 * group_into_views relies on is_exportable having accepted each arc, because it takes the frame's
 * value without a test. largest_flattening then measures what sharing a frame costs.
 */
#include "export/igeswrite/arc_views.h"

#include <algorithm>

#include "export/igeswrite/entities.h"

namespace quintor::iges_export {
namespace {

constexpr calc_tolerances tolerances = calc_init();

}  // namespace

bool is_exportable(const db_arc& arc) {
    // Each length is a root of squares, so a finite one leaves room for products and sums.
    const double size = vec_length(arc.center) + vec_length(arc.radius * arc.start_dir);
    const double across = vec_length(arc.normal) * vec_length(arc.start_dir);
    // One infinite or NaN term spoils the sum, so a single test covers them all. The arc's length
    // is then weighed against its size and distance from the origin, not against a fixed limit.
    return std::isfinite(size + across * across + arc.angle) &&
           std::abs(arc.radius * arc.angle) > min_relative_length * size &&
           make_arc_frame(arc, tolerances);
}

std::vector<arc_view> group_into_views(std::vector<arc_record> arcs) {
    std::ranges::stable_sort(arcs, {}, [](const arc_record& record) {
        const vec3& n = record.arc.normal;
        return std::tuple{n.x, n.y, n.z};
    });
    std::vector<arc_view> views;
    vec3 view_normal;
    for (const arc_record& record : arcs) {
        const db_arc& arc = record.arc;
        // Compares with the view's first normal, not the previous arc's, so small turns cannot add
        // up: at 0, 0.004 and 0.008 radians, the third arc opens a new view.
        if (views.empty() || vec_angle(arc.normal, view_normal, tolerances) > max_view_angle) {
            views.push_back({make_arc_frame(arc, tolerances).value(), {}});
            view_normal = arc.normal;
        }
        views.back().arcs.push_back(record);
    }
    return views;
}

double largest_flattening(const std::vector<arc_view>& views) {
    double largest = 0;
    for (const arc_view& view : views) {
        const vec3& view_normal = view.arcs.front().arc.normal;
        for (const arc_record& record : view.arcs) {
            // For unit normals this is the sine of the angle between the planes; a radius of 100
            // at 0.005 radians reaches out by about 0.5.
            const double sine = vec_length(vec_cross(record.arc.normal, view_normal));
            largest = std::max(largest, std::abs(record.arc.radius) * sine);
        }
    }
    return largest;
}

}  // namespace quintor::iges_export
