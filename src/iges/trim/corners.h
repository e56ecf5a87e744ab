// Cutting the trace of a curve at its corners, into runs that are smooth enough for a Spline.
#pragma once

#include "iges/trim/gen_int.h"
#include "iges/trim/march.h"

namespace quintor::iges {

// A Polyline, or with Degree1NURB a NURB Curve of straight pieces.
bool is_polyline_like(const db_body& curve, const cfg_settings& settings);

// A curve as runs on a surface, in its own order and direction.
struct projection {
    std::vector<inter_run> runs;
    double farthest_outside = 0;  // how far the curve leaves the range
    double length = 0;            // with what was too short for a run
    bool turned = false;          // its parameters were moved by whole turns to lie in the range
};

// A polyline is taken for the samples of a smooth curve wherever the circle through three vertices
// keeps within PolylineTol of it. Any other curve has a corner wherever it turns visibly. A run no
// longer than the target's tol() is dropped. None when the march fails or a run has too many
// points.
std::optional<projection> project_path(surface_path& path, bool polyline_like);

}  // namespace quintor::iges
