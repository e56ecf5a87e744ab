// Points and derivatives of NURB curves and surfaces. Nothing here allocates. A parameter outside
// the knots is evaluated on the end piece, extended.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "dsn/format/items.h"
#include "iges/evaluate/uv.h"

namespace quintor::iges {

// A point of a curve with its derivatives by the parameter.
struct curve_point {
    vec3 p;
    vec3 d1;
    vec3 d2;
};

// A point of a surface with its derivatives by u and by v.
struct surface_point {
    vec3 p;
    vec3 su;
    vec3 sv;

    const vec3& derivative(std::size_t direction) const { return direction == along_u ? su : sv; }
};

// A control point multiplied by its weight, and the weight.
using homogeneous_point = std::array<double, 4>;

// Whether the knots are good and go with the order and the number of points.
bool can_evaluate(std::span<const double> knots, std::size_t order, std::size_t points);

// The knots of one direction, which must pass that test.
struct knot_axis {
    std::vector<double> knots;
    std::size_t order = 0;

    std::size_t point_count() const { return knots.size() - order; }
};

// A NURB as the kernel wants it. One whose weights are all 1 is not rational, and needs no
// division.
struct nurb_curve {
    explicit nurb_curve(const ncurve_body& body);

    knot_axis axis;
    std::vector<homogeneous_point> points;
    bool rational = false;
};

struct nurb_surface {
    explicit nurb_surface(const nsurf_body& body);

    std::array<knot_axis, 2> axes;
    std::vector<homogeneous_point> points;  // u varies fastest
    bool rational = false;
};

// Which piece is meant by a parameter at which two of them meet.
enum class piece { after, before };

curve_point nurb_curve_point(const nurb_curve& curve, double t, piece side = piece::after);

surface_point nurb_surface_eval(const nurb_surface& surface, vec2 uv);

// The point and two derivatives of the surface's curve through uv in one direction.
curve_point nurb_surface_eval(const nurb_surface& surface, vec2 uv, std::size_t direction);

}  // namespace quintor::iges
