// Curves and surfaces whose geometry is known exactly. Those of revolution turn about the z axis
// and have their seam in the half plane y = 0, x > 0.
#pragma once

#include "iges/evaluate/surface.h"
#include "iges/nurb/convert.h"

namespace quintor::test {

inline nsurf_body revolved(const db_body& profile, double sweep = two_pi) {
    return iges::revolution_nurb_surface(iges::to_nurb_curve(profile).value(), {{}, {0, 0, 1}}, 0,
                                         sweep, {})
        .value();
}

inline nsurf_body cylinder(double radius, double height) {
    return revolved(db_line{{radius, 0, 0}, {radius, 0, height}});
}

// Its tip is at the end of u.
inline nsurf_body cone(double radius, double height) {
    return revolved(db_line{{radius, 0, 0}, {0, 0, height}});
}

inline nsurf_body sphere(double radius) {
    return revolved(db_arc{{}, {0, -1, 0}, {0, 0, -1}, pi, radius});
}

// Its second seam is the outer equator.
inline nsurf_body torus(double ring, double tube) {
    return revolved(db_arc{{ring, 0, 0}, {0, -1, 0}, {1, 0, 0}, two_pi, tube});
}

// In the xy plane, with u and v from 0 to 1.
inline nsurf_body rectangle(double width, double height) {
    return make_nsurf(2, {0, 0, 1, 1}, {0, 0, 1, 1},
                      {{0, 0, 0}, {width, 0, 0}, {0, height, 0}, {width, height, 0}});
}

inline iges::surface_handle opened(const db_body& surface) {
    return iges::surface_handle::open(surface).value();
}

}  // namespace quintor::test
