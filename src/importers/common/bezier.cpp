/*
 * Lays Bezier pieces out as one B-spline, with joint poles stored once. join_patches copies patch
 * after patch into the common grid through place_patch, and bezier_surface adds the knots of both
 * directions to the finished grid.
 */
#include "importers/common/bezier.h"

#include <algorithm>

#include "platform/fatal.h"

namespace quintor {

// Inner breaks stand order - 1 times and the two ends once more. Order 4 with breaks 0, 1, 2 gives
// 0 0 0 0 1 1 1 2 2 2 2, which is 11 knots for 7 poles. At least one break is required.
std::vector<double> bezier_spans::knots() const {
    std::vector<double> knots;
    knots.reserve(pole_count() + order);
    knots.push_back(breaks.front());
    for (const double value : breaks) knots.insert(knots.end(), order - 1, value);
    knots.push_back(breaks.back());
    return knots;
}

bezier_spans even_spans(std::size_t order, std::size_t count, double end) {
    bezier_spans spans{order, std::vector<double>(count + 1)};
    for (std::size_t k = 0; k <= count; ++k) {
        // `count` must be at least 1, since 0 would divide zero by zero.
        spans.breaks[k] = static_cast<double>(k) * end / static_cast<double>(count);
    }
    return spans;
}

nsurf_body bezier_surface(const bezier_spans& u, const bezier_spans& v, std::vector<vec3> poles) {
    return make_nsurf(u.pole_count(), u.knots(), v.knots(), std::move(poles));
}

void place_patch(const bezier_spans& u, const bezier_spans& v, std::size_t i, std::size_t j,
                 std::span<const vec3> patch, std::span<vec3> grid) {
    QUINTOR_ASSERT(patch.size() == u.order * v.order &&
                   grid.size() == u.pole_count() * v.pole_count());
    for (std::size_t row = 0; row < v.order; ++row) {
        // With order 4 and 2 patches in u a grid row has 7 poles, so row 2 of patch (1, 0) starts
        // at 2 * 7 + 3 = 17.
        const std::size_t to = (v.first_pole(j) + row) * u.pole_count() + u.first_pole(i);
        std::ranges::copy(patch.subspan(row * u.order, u.order), grid.subspan(to).begin());
    }
}

nsurf_body join_patches(const bezier_spans& u, const bezier_spans& v,
                        std::span<const vec3> patch_poles) {
    const std::size_t patch_size = u.order * v.order;
    QUINTOR_ASSERT(patch_poles.size() == u.count() * v.count() * patch_size);
    std::vector<vec3> grid(u.pole_count() * v.pole_count());
    for (std::size_t j = 0; j < v.count(); ++j) {
        for (std::size_t i = 0; i < u.count(); ++i) {
            place_patch(u, v, i, j, patch_poles.first(patch_size), grid);
            // The view shrinks by one patch each time, so the loop order must match the order of
            // the patches, u fastest.
            patch_poles = patch_poles.subspan(patch_size);
        }
    }
    return bezier_surface(u, v, std::move(grid));
}

}  // namespace quintor
