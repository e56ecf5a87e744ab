// The transform between the part's coordinates and a frame whose Z axis is the rotary axis.
#pragma once

#include <array>

#include "post/console/dialogue.h"

namespace quintor::post {

// A point is carried as the row (x, y, z, 1) times the matrix.
using matrix4 = std::array<std::array<double, 4>, 4>;

matrix4 Identity4();
matrix4 Multiply4(const matrix4& a, const matrix4& b);

struct rotary_setup {
    std::array<double, 3> RotaryAxis{};  // of unit length, or zero when there is none
    std::array<double, 3> RotaryBase{};  // a point on the axis
    matrix4 ToAxisFrame{};
    matrix4 FromAxisFrame{};
    bool RotaryReady = false;
};

// Ends the run when there is no axis.
void CheckRotaryAxis(const rotary_setup& rotary, dialogue& ui);

// Makes the two matrices from the axis and the base.
void SetupRotary(rotary_setup& rotary, dialogue& ui);

}  // namespace quintor::post
