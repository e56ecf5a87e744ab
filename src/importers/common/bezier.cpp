#include "importers/common/bezier.h"

#include <algorithm>

#include "platform/fatal.h"

namespace quintor {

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
        spans.breaks[k] = static_cast<double>(k) * end / static_cast<double>(count);
    }
    return spans;
}

nsurf_body bezier_surface(const bezier_spans& u, const bezier_spans& v, std::vector<vec3> poles) {
    return make_nsurf(u.pole_count(), u.knots(), v.knots(), std::move(poles));
}

nsurf_body join_patches(const bezier_spans& u, const bezier_spans& v,
                        std::span<const vec3> patch_poles) {
    QUINTOR_ASSERT(patch_poles.size() == u.count() * v.count() * u.order * v.order);
    std::vector<vec3> grid(u.pole_count() * v.pole_count());
    const vec3* from = patch_poles.data();
    for (std::size_t j = 0; j < v.count(); ++j) {
        for (std::size_t i = 0; i < u.count(); ++i) {
            for (std::size_t row = 0; row < v.order; ++row, from += u.order) {
                const std::size_t to = (v.first_pole(j) + row) * u.pole_count() + u.first_pole(i);
                std::copy_n(from, u.order, &grid[to]);
            }
        }
    }
    return bezier_surface(u, v, std::move(grid));
}

}  // namespace quintor
