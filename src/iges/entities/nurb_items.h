// Between the NURB toolkit, which works on values, and the stores and result lists of the handlers.
#pragma once

#include <cmath>
#include <span>

#include "iges/entities/translation.h"
#include "iges/nurb/surfaces.h"

namespace quintor::iges {

inline display_counts display_of(const cfg_settings& settings) {
    return {settings.display_u, settings.display_v};
}

// Transforming the control points of a NURB transforms its shape; the weights stay.
inline void xform_points(std::span<vec3> points, const de_matrix& m) {
    for (vec3& point : points) point = xform_point(point, m);
}

// ChainTol as a length in an entity's definition space, which `m` takes to the model's.
inline double local_chain_tol(const cfg_settings& settings, const de_matrix& m) {
    return settings.chain_tol / std::cbrt(std::abs(mat_det3(m)));
}

// Replaces each entry by a NURB Curve, or for a Line Mesh a NURB Surface, in the target, which
// becomes the list's store. An entry without such a form is dropped, and the result is then false;
// unless it was a mere point among others, as a composite curve may hold.
bool list_to_nurb(result_list& list, store_handle& target, display_counts display);

// With FixDegenerateSurf, the surface without the edges that have collapsed to a point. Its
// parameters keep their meaning; only its limits move.
db_body fix_degenerate_surface(db_body surface, const cfg_settings& settings);

// As write_item, and reports the item under PrintLinks.
[[nodiscard]] bool write_logged_item(translation& t, const entity& e, result_list& list,
                                     db_body body);

}  // namespace quintor::iges
