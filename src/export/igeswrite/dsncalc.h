// The Hermite form of Splines and Surfaces as the power-basis coefficients that IGES stores. Each
// segment and each patch has parameters from 0 to 1.
#pragma once

#include <array>

#include "dsn/format/items.h"

namespace quintor::iges_export {

// Of 1, s, s^2 and s^3.
using cubic_coefs = std::array<double, 4>;

// Sixteen each for x, y and z, that of u^a v^b at 4 b + a.
using patch_coefs = std::array<double, 48>;

// One coordinate of the segment between two nodes. Both tangents are scaled by the size of the
// first node's length.
cubic_coefs spline_segment_coefs(const db_spline_node& first, const db_spline_node& second,
                                 std::size_t axis);

// The patch that runs from a to b in u and from a to c in v; d is the corner opposite a.
patch_coefs hermite_patch_to_power(const db_surf_node& a, const db_surf_node& c,
                                   const db_surf_node& b, const db_surf_node& d);

// The same patch of a Surface that is ruled in v: straight from its edge a-b to its edge c-d, so
// that the tangents in v and the twists of the nodes do not count.
patch_coefs ruled_patch_to_power(const db_surf_node& a, const db_surf_node& c,
                                 const db_surf_node& b, const db_surf_node& d);

}  // namespace quintor::iges_export
