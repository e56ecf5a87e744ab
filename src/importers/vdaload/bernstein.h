// From polynomials in the powers of t, 0 <= t <= 1, to Bezier poles.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "util/vec3.h"

namespace quintor {

// The coefficients of a segment can be 3^degree times its size, and cancel in its poles. Beyond
// this order, their rounding to doubles alone could leave fewer than four digits of the shape.
inline constexpr std::size_t highest_order = 25;

// The matrix, row after row, that takes the coefficients of 1, t, t^2 ... to the poles.
std::vector<double> bernstein_inverse(std::size_t order);

// Inverts the matrix of each order once.
class power_to_bezier {
public:
    // Replaces the `order` coefficients values[0], values[stride] ... by their poles.
    void convert(std::span<vec3> values, std::size_t order, std::size_t stride);

private:
    std::array<std::vector<double>, highest_order + 1> inverses_;
};

}  // namespace quintor
