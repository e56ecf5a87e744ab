// The point of a surface that is nearest to a point in space.
#pragma once

#include <vector>

#include "iges/evaluate/surface.h"

namespace quintor::iges {

struct surface_foot {
    vec2 uv;  // inside the range; exactly on its edge when the target lies beyond
    surface_point at;
    double distance = 0;  // from the target
};

// The nearest point among those around `start`, to within the tolerance.
surface_foot surface_newton_project(const surface_handle& surface, const vec3& target, vec2 start,
                                    double tolerance);

// Searches a whole surface, which must outlive it, through a grid of its points. The grid is built
// when it is first needed.
class surface_search {
public:
    surface_search(const surface_handle& surface, double tolerance)
        : surface_(&surface), tolerance_(tolerance) {}

    // The nearest point of all. The search starts at `hint`, and is content with any point that is
    // within `near_enough` of the target.
    surface_foot surface_project_point(const vec3& target, vec2 hint, double near_enough);

private:
    // The point of a grid cell that is nearest to the target.
    struct candidate {
        double distance_sq;
        vec2 uv;
        std::size_t column;
        std::size_t row;
    };

    void sample_grid_build();
    candidate nearest_in_cell(const vec3& target, std::size_t column, std::size_t row) const;
    std::vector<candidate> cells_near(const vec3& target) const;
    std::vector<vec2> surface_grid_search(const vec3& target) const;

    const surface_handle* surface_;
    double tolerance_;
    std::array<std::vector<double>, 2> parameters_;
    std::vector<vec3> samples_;  // u varies fastest
    std::vector<float> reach_;   // of each cell: how far it may extend from its first sample
};

}  // namespace quintor::iges
