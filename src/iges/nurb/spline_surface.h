// The parametric spline surface of IGES, a grid of bicubic patches, as a design-file item.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "iges/nurb/spline_curve.h"
#include "iges/nurb/surfaces.h"

namespace quintor::iges {

// Element [j][k] is the coefficient of s^k t^j, where s and t are the distances of u and v from the
// patch's first breakpoints.
using bicubic_polynomial = std::array<cubic_polynomial, 4>;

struct spline_surface {
    std::vector<double> tu;  // the breakpoints: at least two each, increasing
    std::vector<double> tv;
    std::vector<bicubic_polynomial> patches;  // v varies fastest

    std::size_t patches_u() const { return tu.size() - 1; }
    std::size_t patches_v() const { return tv.size() - 1; }
};

// Exactly the same surface with the same parameters; each patch keeps its own Bezier net.
nsurf_body spline_surface_to_nurb(const spline_surface& surface, display_counts display);

// The corners of the patches, in rows of constant v.
db_lmesh spline_surface_to_mesh(const spline_surface& surface);

// A Surface whose parameter u is i at tu[i] and linear in between, and v likewise. A node has one
// set of derivatives, the mean of those of the patches around it: patches that meet smoothly keep
// their shape, and a crease between them is rounded. None when a patch of the first row or column
// has a leading edge whose ends coincide.
std::optional<surface_body> spline_surface_to_grid(const spline_surface& surface,
                                                   display_counts display);

}  // namespace quintor::iges
