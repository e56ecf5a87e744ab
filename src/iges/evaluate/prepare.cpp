/*
 * Judges surfaces by sampling them through a handle, mostly at the corners of their range, and
 * measures other items by the control points that enclose them. The search for collapsed edges
 * feeds the trimming, which works out the whole new range before it touches the item. A box starts
 * inside out and grows item by item in a frame's coordinates; a plane is then made from it with
 * that same frame.
 */
#include "iges/evaluate/prepare.h"

#include "iges/nurb/convert.h"
#include "platform/overloaded.h"

namespace quintor::iges {
namespace {

// An edge of the range: where the parameter of `direction` has its first or its last value.
struct range_edge {
    std::size_t direction;
    bool high;

    edge_set bit() const { return high ? high_edge(direction) : low_edge(direction); }

    // Takes two opposite corners of the range and moves both onto the edge. With u and v in 0..1,
    // the high edge of v turns (0, 0) and (1, 1) into (0, 1) and (1, 1).
    std::array<vec2, 2> corners(const uv_range& range) const {
        std::array<vec2, 2> ends = {vec2{range.u.lo, range.v.lo}, vec2{range.u.hi, range.v.hi}};
        for (vec2& end : ends) end[direction] = high ? range[direction].hi : range[direction].lo;
        return ends;
    }
};

constexpr std::array<range_edge, 4> range_edges = {
    {{along_v, false}, {along_v, true}, {along_u, false}, {along_u, true}}};

// The straight distance between the corners, so an edge that closes on itself counts as 0 however
// long it is.
double corner_distance(const surface_handle& surface, range_edge edge) {
    const auto ends = edge.corners(surface.range());
    return vec_distance(surface.point(ends[0]), surface.point(ends[1]));
}

// The points whose hull holds the item.
std::optional<std::vector<vec3>> hull_points(const db_body& item) {
    using points = std::optional<std::vector<vec3>>;
    const auto control_points = [](const std::optional<ncurve_body>& curve) {
        return curve ? points(curve->points) : std::nullopt;
    };
    return std::visit(
        overloaded{
            [](const db_point& point) { return points({point.p}); },
            [](const db_line& line) {
                return points({line.start, line.end});
            },
            [](const db_pline& polyline) { return points(polyline.points); },
            [&](const db_arc& arc) { return control_points(arc_to_nurb(arc)); },
            [&](const spline_body& spline) { return control_points(spline_to_nurb(spline)); },
            [&](const ncurve_body& nurb) { return control_points(nurb_curve_segment(nurb)); },
            [](const nsurf_body& nurb) { return points(nurb.points); },
            [](const auto& /*other*/) { return points(); }},
        item);
}

// How far the parameter of a collapsed edge moves; none when the surface does not leave the edge.
std::optional<double> edge_trim_step(const surface_handle& surface, range_edge edge, double trim) {
    // Opposite edges may both be trimmed, each by at most a quarter of the full range, so at least
    // half of it is left.
    constexpr double greatest_share = 0.25;
    const auto ends = edge.corners(surface.range());
    double speed = 0;
    vec2 slower;
    for (const vec2 end : ends) {
        // How fast the surface leaves the edge. The slower corner sets the step, as it needs the
        // longer one; a corner that stands still is passed over, since no step could be derived
        // from it.
        const double length = vec_length(surface.eval(end).derivative(edge.direction));
        if (length >= zero_tol && (speed == 0 || length < speed)) {
            speed = length;
            slower = end;
        }
    }
    if (speed == 0) return std::nullopt;

    // A surface that starts slowly and then speeds up would lose far more than was asked.
    const auto moved = [&](double step) {
        vec2 inside = slower;
        inside[edge.direction] += edge.high ? -step : step;
        return vec_distance(surface.point(slower), surface.point(inside));
    };
    // With a trim of 0.01 and a speed of 0.5 the step is 0.02. If the surface has moved 0.05 by
    // then, more than twice the trim, the step is halved to 0.01 and measured again.
    double step = std::min(trim / speed, greatest_share * surface.range()[edge.direction].length());
    while (moved(step) > 2 * trim) step /= 2;
    return step;
}

void write_surface_range(auto& head, const uv_range& range) {
    head.startu = range.u.lo;
    head.endu = range.u.hi;
    head.startv = range.v.lo;
    head.endv = range.v.hi;
}

}  // namespace

bool surface_is_planar(const db_body& surface, double tolerance) {
    constexpr std::size_t corner_count = 4;
    constexpr double derivative_share = 0.01;
    const auto* grid = std::get_if<surface_body>(&surface);
    const auto* nurb = std::get_if<nsurf_body>(&surface);
    if (grid ? grid->nodes.size() > corner_count : !nurb || nurb->points.size() > corner_count) {
        return false;
    }
    const auto handle = surface_handle::open(surface);
    if (!handle) return false;
    const surface_point corner = handle->eval(handle->range().at(0, 0));
    const auto u = vec_unit(corner.su, zero_tol);
    const auto v = vec_unit(corner.sv, zero_tol);
    const auto normal = u && v ? vec_unit(vec_cross(*u, *v), zero_tol) : std::nullopt;
    // Without two independent derivatives at the first corner there is no normal to measure from,
    // so the answer is no even for a flat surface.
    if (!normal) return false;

    const auto height = [&](const vec3& d) { return std::abs(vec_dot(d, *normal)); };
    const auto in_plane = [&](const vec3& p) { return height(p - corner.p) <= tolerance; };
    // With positive weights the surface stays in the hull of its control points, so testing these
    // is enough. Nodes do not bound a grid in this way: tangents and twist can bulge it between
    // them, so they must lie flat too.
    if (nurb) return std::ranges::all_of(nurb->points, in_plane);
    return std::ranges::all_of(grid->nodes, [&](const db_surf_node& node) {
        return in_plane(node.p) && std::max({height(node.u), height(node.v), height(node.uv)}) <=
                                       derivative_share * tolerance;
    });
}

vec2 plane_extents(const surface_handle& plane) {
    vec2 size;
    for (const range_edge edge : range_edges) {
        double& length = size[across(edge.direction)];
        length = std::max(length, corner_distance(plane, edge));
    }
    return size;
}

std::optional<view_record> plane_frame(const surface_handle& plane, const calc_tolerances& tol) {
    const surface_point corner = plane.eval(plane.range().at(0, 0));
    auto frame = make_frame(corner.su, corner.sv, tol);
    // The corner is expressed in the axes of the frame, so these must be set before the origin.
    if (frame) frame->origin = world_to_frame_vector(corner.p, *frame);
    return frame;
}

void box_add(box3& box, const vec3& point) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.min[axis] = std::min(box.min[axis], point[axis]);
        box.max[axis] = std::max(box.max[axis], point[axis]);
    }
}

bool entity_extents(const db_body& item, const view_record& frame, box3& box) {
    const auto points = hull_points(item);
    if (!points) return false;
    for (const vec3& point : *points) box_add(box, world_to_frame(point, frame));
    return true;
}

std::optional<surface_body> make_plane_surface(const view_record& frame, const box3& box,
                                               double margin, display_counts display) {
    const vec3 size = box.max - box.min;
    // Negated so that NaN fails too. A box to which nothing was added has a size of minus infinity
    // and is refused here; its depth in z plays no part.
    if (!(size.x >= zero_tol && size.y >= zero_tol)) return std::nullopt;
    const vec3 x = mat3_get_column(frame.matrix, 0);
    const vec3 y = mat3_get_column(frame.matrix, 1);
    const double width = size.x + 2 * margin;
    const double height = size.y + 2 * margin;
    // A box of 10 by 4 that starts at (0, 0), with a margin of 1, gives a plane of 12 by 6 that
    // starts at (-1, -1).
    const vec3 origin = frame_to_world({box.min.x - margin, box.min.y - margin, 0}, frame);

    std::vector<db_surf_node> nodes;
    for (const vec3& corner : {vec3{}, width * x, height * y, height * y + width * x}) {
        nodes.push_back({origin + corner, x, y, {}, width, height});
    }
    surface_body plane = make_surface(2, 2, std::move(nodes));
    plane.head.form = surface_form(0, 1, 0, 0);
    plane.head.set_display(surface_display(display));
    return plane;
}

degenerate_edges find_degenerate_edges(const surface_handle& surface, double tolerance) {
    degenerate_edges found;
    edge_set short_edges = 0;
    for (const range_edge edge : range_edges) {
        const std::size_t along = across(edge.direction);
        const auto ends = edge.corners(surface.range());
        const surface_point first = surface.eval(ends[0]);
        const surface_point last = surface.eval(ends[1]);
        if (!(vec_distance(first.p, last.p) < tolerance)) continue;
        short_edges |= edge.bit();
        const double speed =
            std::max(vec_length(first.derivative(along)), vec_length(last.derivative(along)));
        // Corners that meet are not enough for a collapse. A full circle of radius 5 also ends
        // where it starts, but its speed times the range is about 31, so it counts as short and
        // not as collapsed.
        if (speed * surface.range()[along].length() < tolerance) found.collapsed |= edge.bit();
    }
    // Where both edges of constant v end as they start, the two of constant u are one.
    for (const std::size_t direction : {along_u, along_v}) {
        // On a cylinder closed in u, the circles at both ends of v are short, which sets bits 4
        // and 8; the edges that meet are then those of u, bits 1 and 2.
        if ((short_edges & both_edges(direction)) == both_edges(direction)) {
            found.ends_meet |= both_edges(across(direction));
        }
    }
    return found;
}

bool trim_degenerate_edges(db_body& surface, double edge_tolerance, double trim) {
    const auto handle = surface_handle::open(surface);
    if (!handle) return false;
    const edge_set collapsed = find_degenerate_edges(*handle, edge_tolerance).collapsed;
    // The steps are gathered in a copy, so a failure at a later edge leaves the item unchanged.
    uv_range range = handle->range();
    for (const range_edge edge : range_edges) {
        if ((collapsed & edge.bit()) == 0) continue;
        const auto step = edge_trim_step(*handle, edge, trim);
        if (!step) return false;
        interval& side = range[edge.direction];
        side = edge.high ? interval{side.lo, side.hi - *step} : interval{side.lo + *step, side.hi};
    }
    if (auto* nurb = std::get_if<nsurf_body>(&surface)) {
        write_surface_range(nurb->head, range);
    } else {
        write_surface_range(std::get<surface_body>(surface).head, range);
    }
    return true;
}

}  // namespace quintor::iges
