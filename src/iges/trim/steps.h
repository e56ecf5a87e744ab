// How long a step along a curve on a surface may be.
#pragma once

#include "iges/evaluate/curve.h"

namespace quintor::iges {

// The longest chord of a circle of curvature k that keeps within the tolerance of it. A circle
// that is itself hardly larger keeps its shape all the same.
double chord_for_curvature(double k, double tolerance);

// The curvature of the circle through two points that meets the steeper of their unit tangents.
double path_curvature(const vec3& p0, const vec3& t0, const vec3& p1, const vec3& t1);

// The step in a parameter that goes so far at that speed.
double param_step(double length, double speed);

// The step from t that the curvature there allows.
double chord_step(const curve_handle& curve, double t, double tolerance);

// The share of a step in the parameters that stays in its cell of the surface, so that no span is
// passed over unseen. A border that is just ahead does not count, and neither does an outer edge.
double snap_cell_crossing(const surface_handle& surface, vec2 from, vec2 step);

}  // namespace quintor::iges
