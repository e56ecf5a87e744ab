// The road that trimmed surfaces and bounded planes share: from the entities of their boundaries to
// intersect splines and a Composite.
#pragma once

#include "iges/entities/translation.h"
#include "iges/evaluate/prepare.h"
#include "iges/trim/curve_on_surface.h"
#include "iges/trim/loops.h"

namespace quintor::iges {

// A boundary in its two forms; a DE of 0 is a form that it lacks.
struct boundary_source {
    int uv_curve = 0;
    int xyz_curve = 0;
    int preference = 0;  // as the curve on a parametric surface gives it
    de_matrix matrix;    // of the curve in space
    entity_attr attr;
};

// One face, while its boundaries are gathered.
struct trim_context {
    const entity& face;
    de_matrix matrix;  // composed
    store_handle& store;
    db_gen_header tmpl;  // the layer and colour of the splines

    // Without a target there is nothing to trim, and the boundaries are written as plain curves.
    std::optional<trim_target> target;
    db_link surface = 0;
    int surface_de = 0;
    bool force_xyz = false;  // the surface does not have the sender's parameters

    std::optional<parameter_space> space;  // when a boundary first needs it
    std::vector<trim_boundary> boundaries;
    std::size_t run_count = 0;  // of those boundaries
    std::size_t point_count = 0;
    bool finish = true;  // no boundary has been lost
};

// Makes an item of the context's store the surface to trim, if it is a surface.
void set_trim_surface(translation& t, trim_context& ctx, db_link address, const db_body& body);

// Reads a curve on a parametric surface (type 142), without translating anything.
std::optional<boundary_source> read_boundary_params(translation& t, const trim_context& ctx,
                                                    int de);

// Writes the frame's xy plane, as far as the boundary reaches and ExtendPlane further, and makes it
// the surface to trim. False when the boundary gives it no size.
bool trim_new_plane(translation& t, trim_context& ctx, const view_record& frame,
                    const boundary_source& outer);

// Each adds one boundary, or clears ctx.finish. The first takes the DE of a type 142 and counts it.
void translate_trim_boundary(translation& t, trim_context& ctx, int de, bool is_hole);
bool translate_boundary_curves(translation& t, trim_context& ctx, const boundary_source& source,
                               bool is_hole);

// Writes the boundaries and, unless one was lost, the Composite. True when the face is complete,
// which one that has no boundaries is without a Composite.
bool finish_trimming(translation& t, trim_context& ctx);

}  // namespace quintor::iges
