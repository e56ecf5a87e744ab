// From two families of splines that cross at their points to the nodes of one Surface.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "dsn/format/items.h"

namespace quintor {

struct spline_point {
    vec3 point;
    vec3 tangent;  // by the segment's own parameter, 0 to 1
};

using mesh_spline = std::vector<spline_point>;

struct mesh_size {
    std::size_t nrows = 0;  // at least 2 each
    std::size_t ncols = 0;
};

// The first spline is a row; the others may come in any order. None when a row or column is
// missing, or when they do not meet. The twists are left at zero.
std::optional<surface_body> weave_mesh(std::span<const mesh_spline> splines, mesh_size size);

// Makes each twist the derivative of the v tangents along the row.
void grid_spline(surface_body& surface);

}  // namespace quintor
