// Curves whose x and y are the parameters of a surface, as its sender counts them. Where the item
// in the design file counts otherwise, a parameter_space carries them over.
#pragma once

#include "iges/trim/corners.h"

namespace quintor::iges {

// One of the sender's parameters as one of the item's. Without breakpoints, they are the same.
struct parameter_map {
    std::vector<double> from;  // the sender's breakpoints, increasing
    std::vector<double> to;    // the item's

    // Where the item has a rational arc between breakpoints (see nurb/arcs.h), the angle of one
    // unit of the sender's parameter. With 0 the map is linear there.
    double radians = 0;

    struct image {
        double value;
        double slope;
    };
    image operator()(double x) const;
};

// From the breakpoints to 0, 1, 2 and so on, which are the nodes of a Surface.
parameter_map params_2_to_1(std::vector<double> breakpoints);

struct parameter_space {
    std::array<parameter_map, 2> maps;

    // The sender's own surface, when the item is only close to it. Points are taken on this one and
    // then projected.
    std::optional<surface_handle> second_surface;
};

// The whole turns that bring the sender's parameters into the range of a closed surface.
vec2 turns_into_range(vec2 sender, const parameter_space& space, const trim_target& target);

std::optional<projection> project_curve_2(const curve_handle& curve, bool polyline_like,
                                          trim_target& target, const parameter_space& space);

}  // namespace quintor::iges
