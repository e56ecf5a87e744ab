// Looking at a surface as a whole: whether it is a plane, a new plane over some curves, and the
// edges of its range that have collapsed to a point.
#pragma once

#include <limits>
#include <optional>

#include "iges/evaluate/surface.h"
#include "iges/nurb/surfaces.h"

namespace quintor::iges {

// Only a surface of two by two nodes or control points can be.
bool surface_is_planar(const db_body& surface, double tolerance);

// The longer of the two edges in each direction, from corner to corner.
vec2 plane_extents(const surface_handle& plane);

// At the first corner, with x along u; none when u and v are parallel there.
std::optional<view_record> plane_frame(const surface_handle& plane, const calc_tolerances& tol);

struct box3 {
    static constexpr double huge = std::numeric_limits<double>::max();
    vec3 min{huge, huge, huge};
    vec3 max{-huge, -huge, -huge};
};

void box_add(box3& box, const vec3& point);

// Widens a box in the frame's coordinates to hold the item. False for a kind without a box.
bool entity_extents(const db_body& item, const view_record& frame, box3& box);

// The frame's xy plane over the box and a margin around it; none when the box has no width.
std::optional<surface_body> make_plane_surface(const view_record& frame, const box3& box,
                                               double margin, display_counts display);

struct degenerate_edges {
    edge_set collapsed = 0;  // to a point
    edge_set ends_meet = 0;  // opposite edges that share both their corners, as on a closed surface
};

degenerate_edges find_degenerate_edges(const surface_handle& surface, double tolerance);

// Moves each collapsed edge of the range inwards, by about `trim` on the surface, so that the
// surface has a normal everywhere. When that fails, or the item is no surface, it stays as it is.
bool trim_degenerate_edges(db_body& surface, double edge_tolerance, double trim);

}  // namespace quintor::iges
