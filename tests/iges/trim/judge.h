// Faces as IGES entities, and the judgement of what igesload makes of them.
#pragma once

#include "../support/iges_model.h"
#include "iges/evaluate/uv.h"

namespace quintor::test {

// Each gives the DE of what it adds. A curve is written as a B-spline.
int add_surface(iges_model& model, const nsurf_body& surface,
                const de_fields& fields = {.status = subordinate});
int add_curve(iges_model& model, const db_body& curve);
int add_composite(iges_model& model, const std::vector<int>& members);
int add_polygon(iges_model& model, const std::vector<vec3>& corners);  // of lines, closed
int add_boundary(iges_model& model, int uv_curve, int xyz_curve, int preference = 0);
int add_face(iges_model& model, int surface, int outer, const std::vector<int>& holes = {},
             const de_fields& fields = {});

struct judged_face {
    double area = 0;  // inside the loops, by the sense that their flags give them
    vec3 centroid;
    std::size_t loops = 0;
    std::vector<spline_body> splines;
    db_body surface;
    std::vector<std::vector<iges::vec2>> sensed_loops;  // each with the face on its left
    bool holes_alone = false;

    // Whether the point of the surface nearest to a place lies in the face.
    bool holds(const vec3& place) const;
};

// Measures the face of each Composite. It is a failure of the test when a link is wrong, a loop is
// not closed in the parameters, or a Spline is further than `reach` from its records.
std::vector<judged_face> judge_faces(const design& dsn, double reach);

}  // namespace quintor::test
