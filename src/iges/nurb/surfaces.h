// NURB surfaces that are swept out by curves. In each of them u runs along the curve and v across.
#pragma once

#include <optional>

#include "iges/nurb/arcs.h"

namespace quintor::iges {

// How many curves of constant u and of constant v show a surface; 1 or less means "at the knots".
struct display_counts {
    int u = 0;
    int v = 0;
};

// The display fields of either kind of surface.
db_surf_display surface_display(display_counts counts);

// Sets the display fields of a new surface.
void init_nsurf_header(db_nsurf& head, display_counts counts);

// S(u, v) = C(u) + v * direction, v from 0 to 1. The range of u is that of the directrix, where
// IGES scales it to [0, 1]. None when the direction has no length.
std::optional<nsurf_body> tabcyl_nurb_surface(const ncurve_body& directrix, const vec3& direction,
                                              display_counts display);

// S(u, v) is C(u) turned about the axis. u is the parameter of the generatrix. v runs from the
// start angle to the end angle, in radians and at most one turn on, but it equals the angle only at
// the knots and halfway between them: see arcs.h. None when the sweep is empty.
std::optional<nsurf_body> revolution_nurb_surface(const ncurve_body& generatrix,
                                                  const rotation_axis& axis, double start_angle,
                                                  double end_angle, display_counts display);

// Straight lines between the points at equal shares u of the two curves' ranges; with `reverse` the
// second curve is taken from its end. v is 0 on the first curve and 1 on the second, and linear in
// the distance wherever the two have equal weights. None when a curve's range is empty.
std::optional<nsurf_body> ruled_nurb_surface(const ncurve_body& curve1, const ncurve_body& curve2,
                                             bool reverse, display_counts display);

}  // namespace quintor::iges
