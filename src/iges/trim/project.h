// Curves in space, projected along the normal onto a surface.
#pragma once

#include "iges/trim/corners.h"

namespace quintor::iges {

// `near` is where on the surface the curve is expected, which saves a search when it is right.
std::optional<projection> project_curve(const curve_handle& curve, bool polyline_like,
                                        trim_target& target, vec2 near);

}  // namespace quintor::iges
