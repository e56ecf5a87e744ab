/*
 * Turns displacements in space into parameter steps by projecting them onto a surface's
 * derivatives. The walk tries a step in both parameters first and falls back to one along an edge.
 * Damping and clipping work on the steps alone.
 */
#include "iges/evaluate/stepping.h"

#include "iges/settings/settings.h"

namespace quintor::iges {

double vector_to_parameter(const surface_point& at, const vec3& d, std::size_t direction) {
    const vec3& derivative = at.derivative(direction);
    const double speed_sq = vec_length_sq(derivative);
    return speed_sq > small_tol * small_tol ? vec_dot(d, derivative) / speed_sq : 0;
}

vec2 vector_to_uv(const surface_point& at, const vec3& d) {
    constexpr double least_sine_sq = 1e-14;
    const double uu = vec_length_sq(at.su);
    const double vv = vec_length_sq(at.sv);
    const double uv = vec_dot(at.su, at.sv);
    const double area_sq = uu * vv - uv * uv;
    // The quotient of area_sq and uu * vv is the squared sine of the angle between the
    // derivatives; a derivative of zero fails the test as well.
    if (!(area_sq > least_sine_sq * uu * vv)) {
        return uu > vv ? vec2{vector_to_parameter(at, d, along_u), 0}
                       : vec2{0, vector_to_parameter(at, d, along_v)};
    }
    const double du = vec_dot(d, at.su);
    const double dv = vec_dot(d, at.sv);
    // Cramer's rule. With su = (2, 0, 0), sv = (1, 1, 0) and d = (3, 1, 5) the step is (1, 1), and
    // the 5 off the plane is dropped.
    return (1 / area_sq) * vec2{du * vv - dv * uv, dv * uu - du * uv};
}

vec2 walk_step(const uv_range& range, vec2 uv, const surface_point& at, const vec3& d) {
    const auto blocked = [&](std::size_t direction, double step) {
        return step < 0 ? uv[direction] <= range[direction].lo
                        : step > 0 && uv[direction] >= range[direction].hi;
    };
    const vec2 free = vector_to_uv(at, d);
    if (!blocked(along_u, free.u) && !blocked(along_v, free.v)) return free;
    for (const std::size_t direction : {along_u, along_v}) {
        if (!blocked(across(direction), free[across(direction)])) continue;
        vec2 slide;
        // Projected anew, because merely zeroing the blocked part of the free step is wrong when
        // su and sv are not at right angles.
        slide[direction] = vector_to_parameter(at, d, direction);
        if (!blocked(direction, slide[direction])) return slide;
    }
    return {};
}

double step_ratio(double prev_step, double prev_made, double step, double factor) {
    constexpr double least_factor = 0.01;
    constexpr double greatest_factor = 100;
    if (factor < zero_tol) factor = 1;
    const double scaled = factor * step;
    const double difference = prev_step - scaled;
    if (std::abs(difference) < small_tol || std::abs(prev_step) < small_tol) return 1;
    double ratio = 1;
    if ((scaled < 0) == (prev_step < 0) && std::abs(scaled) > std::abs(prev_step)) {
        // The wanted step grew in the same direction, so the secant would point backwards; the
        // step is lengthened instead.
        ratio = (scaled + prev_step) / prev_step;
    } else if (std::abs(prev_made) > zero_tol && std::abs(prev_step) > zero_tol) {
        // After a step of 1 made in full, a wish of 0.5 gives 1 / (1 - 0.5) = 2, and so another
        // step of 1.
        ratio = prev_made / difference;
    }
    return std::clamp(factor * ratio, least_factor, greatest_factor);
}

double clip_uv_segment(vec2 from, vec2 step, const uv_range& rectangle) {
    double share = 1;
    for (const std::size_t direction : {along_u, along_v}) {
        const double end = from[direction] + step[direction];
        const double inside = rectangle[direction].clamp(end);
        if (inside != end && step[direction] != 0) {
            // From 0.8, a step of 0.4 towards an end at 1 gives 0.5. The smaller share of the two
            // directions holds for both, which keeps the step's direction.
            share = std::min(share, (inside - from[direction]) / step[direction]);
        }
    }
    return std::max(share, 0.0);
}

}  // namespace quintor::iges
