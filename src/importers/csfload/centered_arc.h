// The arc about a given centre from one point, by way of a second, to a third.
#pragma once

#include "util/inccalc.h"

namespace quintor {

struct arc_points {
    vec3 start;
    vec3 via;
    vec3 end;  // at the start, it closes the circle
    vec3 center;
};

// Points that all lie on one diameter fix no plane; the arc then takes the most level one. With
// its start at the centre, it has no start direction.
db_arc centered_arc(const arc_points& points, double radius, const calc_tolerances& tol);

}  // namespace quintor
