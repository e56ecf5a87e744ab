// The circle through three points.
#pragma once

#include "util/inccalc.h"

namespace quintor {

// From p1 through p2 to p3, or all the way round. None when the points lie on a line.
std::optional<db_arc> arc_through_points(const vec3& p1, const vec3& p2, const vec3& p3,
                                         bool full_circle, const calc_tolerances& tol);

}  // namespace quintor
