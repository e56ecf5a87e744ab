/*
 * Builds the matrices that carry points into a frame along the rotary axis and back. Points are
 * rows, so in a product the left matrix acts first: the way in moves the base to the origin, turns
 * about X, then about Y. The way back undoes these steps in reverse order.
 */
#include "post/format/rotary.h"

#include <cmath>

namespace quintor::post {
namespace {

constexpr std::size_t x = 0;
constexpr std::size_t y = 1;
constexpr std::size_t z = 2;
constexpr std::size_t translation = 3;

// An axis that is closer than this to X needs no turn about X.
constexpr double along_x = 1e-6;

// The turn that carries one coordinate axis towards Z.
matrix4 turn_towards_z(std::size_t axis, double cosine, double sine) {
    matrix4 turn = Identity4();
    turn[axis][axis] = turn[z][z] = cosine;
    turn[axis][z] = sine;
    turn[z][axis] = -sine;
    return turn;
}

}  // namespace

matrix4 Identity4() { return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}; }

matrix4 Multiply4(const matrix4& a, const matrix4& b) {
    matrix4 product{};
    for (std::size_t r = 0; r < product.size(); ++r) {
        for (std::size_t s = 0; s < product.size(); ++s) {
            for (std::size_t k = 0; k < product.size(); ++k) product[r][s] += a[r][k] * b[k][s];
        }
    }
    return product;
}

void CheckRotaryAxis(const rotary_setup& rotary, dialogue& ui) {
    // Without this a zero axis would give matrices that flatten every point.
    if (rotary.RotaryAxis == std::array<double, 3>{}) {
        ui.ErrorBox("Rotary axis has not been defined! Use NC SetAxis in Quintor.");
    }
}

void SetupRotary(rotary_setup& rotary, dialogue& ui) {
    CheckRotaryAxis(rotary, ui);
    const auto& axis = rotary.RotaryAxis;
    // With an axis of unit length, a and axis[x] are the cosine and sine of the turn about Y.
    const double a = std::hypot(axis[y], axis[z]);

    matrix4 to = Identity4();
    for (const std::size_t c : {x, y, z}) to[translation][c] = -rotary.RotaryBase[c];
    matrix4 from = turn_towards_z(x, a, -axis[x]);
    if (a > along_x) {
        // This brings the axis into the XZ plane. For (0, 0.6, 0.8) the cosine is 0.8 and the sine
        // 0.6, so y becomes 0.6 * 0.8 - 0.8 * 0.6 = 0 and z becomes 1. An axis along X skips it,
        // as a would be a divisor near zero.
        to = Multiply4(to, turn_towards_z(y, axis[z] / a, axis[y] / a));
        from = Multiply4(from, turn_towards_z(y, axis[z] / a, -axis[y] / a));
    }
    // The base is added after the turns, so it is not turned itself.
    for (const std::size_t c : {x, y, z}) from[translation][c] += rotary.RotaryBase[c];

    rotary.ToAxisFrame = Multiply4(to, turn_towards_z(x, a, axis[x]));
    rotary.FromAxisFrame = from;
    rotary.RotaryReady = true;
}

}  // namespace quintor::post
