// Arcs of ellipses, hyperbolas and parabolas as quadratic NURB curves.
#pragma once

#include <optional>

#include "dsn/format/items.h"

namespace quintor::iges {

// The arc of a x^2 + b x y + c y^2 + d x + e y + f = 0 from start to end, which share their z. An
// ellipse is followed counter-clockwise, and all the way round when the two coincide.
struct conic_arc {
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double e = 0;
    double f = 0;
    vec3 start;
    vec3 end;
};

// The conic may lie anywhere in its plane. With x and y measured along its own axes from its centre
// or vertex, the curve's range is that of t in
//   ellipse     (p cos t, q sin t)
//   hyperbola   (p / cos t, q tan t)
//   parabola    (k t^2, t)
// where the last two may have x and y exchanged, and t negated so that it grows. Inside the range
// only the parabola keeps that parameter exactly. None for a conic that is empty, a point or
// straight, and for ends on different branches.
//
// An arc of a hyperbola or parabola keeps the given ends when they are within `tolerance` of the
// conic. Other ends, and always those of an ellipse, are moved onto it.
std::optional<ncurve_body> conic_to_nurb(const conic_arc& conic, double tolerance);

}  // namespace quintor::iges
