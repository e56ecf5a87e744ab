// The curves of the design file, and its Line Mesh, as NURBs of exactly the same shape.
#pragma once

#include <optional>

#include "iges/nurb/surfaces.h"

namespace quintor::iges {

// The parameter of a converted curve starts at 0 and ends at 1 or at the curve's length. For a
// Spline that is the sum of its nodes' lengths.
enum class range_end { one, length };

// Each gives none when the curve has no length, or an arc no range.
std::optional<ncurve_body> line_to_nurb(const db_line& line, range_end end = range_end::one);

// The vertices lie at equal steps of the parameter.
std::optional<ncurve_body> polyline_to_nurb(const db_pline& polyline,
                                            range_end end = range_end::one);

// The parameter is not quite proportional to the angle: see arcs.h.
std::optional<ncurve_body> arc_to_nurb(const db_arc& arc, range_end end = range_end::one);

// All of the Spline, whatever its limits; each segment's share of the range is that of its length.
std::optional<ncurve_body> spline_to_nurb(const spline_body& spline,
                                          range_end end = range_end::one);

// One of the four above. A NURB Curve stays as it is, and any other item gives none.
std::optional<ncurve_body> to_nurb_curve(const db_body& body, range_end end = range_end::one);

// u runs along the rows and v across them, both in equal steps from 0 to 1. None for a mesh of a
// single row or column.
std::optional<nsurf_body> lmesh_to_nurb(const db_lmesh& mesh, display_counts display);

}  // namespace quintor::iges
