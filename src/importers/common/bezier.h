// Bezier spans and patches, joined into one B-spline.
#pragma once

#include <span>
#include <vector>

#include "dsn/format/items.h"

namespace quintor {

// One direction of a curve or surface: spans of one order between breakpoints. Neighbours share
// the pole at their joint.
struct bezier_spans {
    std::size_t order = 0;
    std::vector<double> breaks;

    std::size_t count() const { return breaks.size() - 1; }
    std::size_t first_pole(std::size_t span) const { return span * (order - 1); }
    std::size_t pole_count() const { return first_pole(count()) + 1; }
    std::vector<double> knots() const;
};

// `count` equal spans from 0 to `end`.
bezier_spans even_spans(std::size_t order, std::size_t count, double end);

// `poles` is the whole grid, u fastest.
nsurf_body bezier_surface(const bezier_spans& u, const bezier_spans& v, std::vector<vec3> poles);

// Copies the poles of patch (i, j), u fastest, to their place in `grid`, the whole grid of the
// spans. Neighbours share the poles of their joint, which take the copy made last.
void place_patch(const bezier_spans& u, const bezier_spans& v, std::size_t i, std::size_t j,
                 std::span<const vec3> patch, std::span<vec3> grid);

// The surface from the poles of each patch: u fastest within a patch, and among the patches. Where
// patches meet, the later one holds.
nsurf_body join_patches(const bezier_spans& u, const bezier_spans& v,
                        std::span<const vec3> patch_poles);

}  // namespace quintor
