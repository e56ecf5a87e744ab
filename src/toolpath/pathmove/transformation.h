// What pathmove's dialogues ask for and its passes over a toolpath carry out, and how a pass ends.
#pragma once

#include <functional>
#include <variant>

#include "toolpath/format/affine.h"

namespace quintor {

// A pass treats scales, reflections and wraps apart; the other kinds are rigid motions.
enum class transform_kind {
    translate,
    rotate,
    uniform_scale,
    mirror,
    array,
    arc_copies,
    indexing,
    wrap,
    non_uniform_scale
};

// The wrapped coordinate u becomes the angle (u - c0) / radius from the top of a cylinder, whose
// axis runs along the other one of X and Y.
struct wrap_parameters {
    char axis = 'Y';  // the coordinate that is wrapped
    int sense = -1;
    vec3 axis_point;
    double z_map = 0;  // the level that comes to lie on the cylinder
    double radius = 1;
    double c0 = 0;
};

struct transformation {
    transform_kind kind = transform_kind::translate;
    affine_matrix geometry_matrix;
    affine_matrix view_matrix;  // for the construction views
    double tolerance = 0;       // of the chords that replace arcs in a wrap or non-uniform scale
    wrap_parameters wrap;
};

// The result is one copy of the toolpath after another.
struct copies_request {
    int count;
    std::function<transformation(int)> copy;  // from 0
};

struct reversal_request {
    double plunge_distance;
};

using transform_request = std::variant<copies_request, reversal_request>;

enum class pass_fault {
    none,
    out_of_range,  // a number of the result is not finite
    rotary_in_wrap,
    five_axis_in_wrap,
    negative_radius,
    five_axis_in_reversal,
    unmatched_cancel
};

struct pass_result {
    pass_fault fault = pass_fault::none;
    double z = 0;                       // the level that has a negative radius
    bool compensation_wrapped = false;  // such moves lose their tool axis
};

}  // namespace quintor
