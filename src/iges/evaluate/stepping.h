// Moving in a surface's parameters: between steps there and steps in space, the damping of Newton
// steps, and cutting a step at a rectangle.
#pragma once

#include "iges/evaluate/kernel.h"

namespace quintor::iges {

constexpr vec3 uv_to_vector(const surface_point& at, vec2 step) {
    return step.u * at.su + step.v * at.sv;
}

// The step in one direction alone that comes nearest to d; 0 where the surface stands still.
double vector_to_parameter(const surface_point& at, const vec3& d, std::size_t direction);

// The step that gives the part of d in the tangent plane. Where the derivatives span no plane, it
// is a step along the longer of them.
vec2 vector_to_uv(const surface_point& at, const vec3& d);

// The same from a place in the range, for a step that must not start by leaving it: one that would,
// runs along the edge.
vec2 walk_step(const uv_range& range, vec2 uv, const surface_point& at, const vec3& d);

// The factor for a Newton step, from the factor so far, the step before it and how much of that was
// made. It follows the secant through the two.
double step_ratio(double prev_step, double prev_made, double step, double factor);

struct step_damping {
    double factor = 1;
    double asked = 0;  // the last step, as damped
    double made = 0;   // how much of it was made, which the caller notes

    double damped(double step) {
        factor = step_ratio(asked, made, step, factor);
        return asked = factor * step;
    }
};

// The share of a step that stays inside the rectangle in which it starts.
double clip_uv_segment(vec2 from, vec2 step, const uv_range& rectangle);

}  // namespace quintor::iges
