/*
 * Turns lines, polylines, arcs, Splines and line meshes into NURBs, with to_nurb_curve choosing
 * the converter by the type the body holds. Lines and polylines share one path, which measures the
 * length before it builds knots of order 2. A Spline is first built over its summed segment
 * lengths and only then rescaled to the range asked for.
 */
#include "iges/nurb/convert.h"

#include <cmath>
#include <utility>

#include "iges/nurb/spline_curve.h"
#include "platform/overloaded.h"

namespace quintor::iges {
namespace {

constexpr std::size_t linear_order = 2;

double last_parameter(range_end end, double length) { return end == range_end::one ? 1 : length; }

// There must be vertices + 2 knots, which takes at least two vertices: three with end 1 give 0 0
// 0.5 1 1.
std::vector<double> polygon_knots(std::size_t vertices, double end) {
    return write_segment_knots(0, end, linear_order, vertices - 1);
}

std::optional<ncurve_body> polygon_to_nurb(std::vector<vec3> points, range_end end) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += vec_distance(points[i - 1], points[i]);
    }
    // This also turns away an empty or single-point list, which polygon_knots could not handle.
    if (length < zero_tol) return std::nullopt;
    std::vector<double> knots = polygon_knots(points.size(), last_parameter(end, length));
    return make_ncurve(std::move(knots), std::move(points));
}

}  // namespace

std::optional<ncurve_body> line_to_nurb(const db_line& line, range_end end) {
    return polygon_to_nurb({line.start, line.end}, end);
}

std::optional<ncurve_body> polyline_to_nurb(const db_pline& polyline, range_end end) {
    return polygon_to_nurb(polyline.points, end);
}

std::optional<ncurve_body> arc_to_nurb(const db_arc& arc, range_end end) {
    const double last = last_parameter(end, arc.angle * arc.radius);
    if (last < zero_tol) return std::nullopt;
    return quadratic_chain(arc_control_points({arc.center + arc.radius * arc.start_dir},
                                              {arc.center, arc.normal}, 0, arc.angle),
                           {0, last});
}

std::optional<ncurve_body> spline_to_nurb(const spline_body& spline, range_end end) {
    spline_segments curve{{0}, {}};
    for (std::size_t i = 1; i < spline.nodes.size(); ++i) {
        const db_spline_node& from = spline.nodes[i - 1];
        const db_spline_node& to = spline.nodes[i];
        // A node's length belongs to the segment that leaves it, so the last node's is not used.
        // Lengths 2 and -3 give breakpoints 0 2 5: the absolute value keeps them ascending, while
        // the segment still receives the sign.
        curve.segments.push_back({from.p, from.t, to.p, to.t, from.length});
        curve.breakpoints.push_back(curve.breakpoints.back() + std::abs(from.length));
    }
    auto nurb = spline_segments_to_nurb(curve);
    if (!nurb || !reparam_knots(*nurb, 0, last_parameter(end, curve.breakpoints.back()))) {
        return std::nullopt;
    }
    return nurb;
}

std::optional<ncurve_body> to_nurb_curve(const db_body& body, range_end end) {
    // A NURB Curve ignores `end` and keeps its own parameters.
    return std::visit(
        overloaded{[&](const db_line& line) { return line_to_nurb(line, end); },
                   [&](const db_pline& polyline) { return polyline_to_nurb(polyline, end); },
                   [&](const db_arc& arc) { return arc_to_nurb(arc, end); },
                   [&](const spline_body& spline) { return spline_to_nurb(spline, end); },
                   [](const ncurve_body& curve) { return std::optional(curve); },
                   [](const auto& /*other*/) { return std::optional<ncurve_body>(); }},
        body);
}

std::optional<nsurf_body> lmesh_to_nurb(const db_lmesh& mesh, display_counts display) {
    if (mesh.rows < 2 || mesh.cols < 2) return std::nullopt;
    // Three columns and two rows give u knots 0 0 0.5 1 1 and v knots 0 0 1 1.
    nsurf_body surface = make_nsurf(mesh.cols, polygon_knots(mesh.cols, 1),
                                    polygon_knots(mesh.rows, 1), mesh.points);
    init_nsurf_header(surface.head, display);
    return surface;
}

}  // namespace quintor::iges
