// The interpolating cubic spline with natural ends: no second derivative there.
#pragma once

#include <span>
#include <vector>

#include "util/vec3.h"

namespace quintor {

// The first derivative at each of two or more values. intervals[i] is the step of the parameter
// from value i to the next.
std::vector<vec3> conspline(std::span<const vec3> values, std::span<const double> intervals);

// The distance from each point to the next.
std::vector<double> chord_lengths(std::span<const vec3> points);

}  // namespace quintor
