// Ruled surfaces, tabulated cylinders and surfaces of revolution.
//
// Each is built in its own definition space and transformed afterwards, so that a mirror also turns
// the sense of a rotation. iges/nurb/surfaces.h says how the surfaces are parametrised. Their u
// comes from the NURB form of the curve, which has this range:
//   line, arc, copious data, linear spline   [0, 1]; see iges/nurb/convert.h
//   conic arc                                see iges/nurb/conic.h
//   cubic spline, B-spline                   as in the file
//   composite curve                          those of its members, end to end from the first one's
//                                            start; a cubic spline there has [0, 1] for each run

#include <utility>

#include "iges/entities/handlers.h"
#include "iges/entities/nurb_items.h"
#include "iges/entities/process_de.h"
#include "iges/entities/support.h"

namespace quintor::iges {
namespace {

// The items of an entity that `e` refers to, in the definition space of `e`; none when it fails.
// With OBJ_MATRIX_ONLY there are no items.
std::optional<std::vector<db_body>> translate_part(translation& t, const entity& e, int de,
                                                   bool to_nurb) {
    const unsigned obj_flags =
        (e.obj_flags & OBJ_MATRIX_ONLY) | (to_nurb ? OBJ_TO_NURB | OBJ_NO_SPLIT : 0);
    return translate_to_values(t, de, mat_identity(), inherit_attributes(e), obj_flags,
                               PD_MEMBER | (to_nurb ? PD_TO_NURB : 0));
}

// The one item of a line or a point.
template <class Body>
std::optional<Body> translate_single(translation& t, const entity& e, int de) {
    const auto bodies = translate_part(t, e, de, false);
    if (!bodies || bodies->size() != 1) return std::nullopt;
    return std::get<Body>(bodies->front());
}

// A curve in one piece or, where its members do not meet, in its members. Empty when it fails.
std::vector<ncurve_body> translate_profile(translation& t, const entity& e, int de,
                                           const de_matrix& m) {
    auto bodies = translate_part(t, e, de, true);
    if (!bodies) return {};
    std::vector<ncurve_body> curves;
    for (db_body& body : *bodies) {
        auto* const curve = std::get_if<ncurve_body>(&body);
        if (curve == nullptr) return {};
        curves.push_back(std::move(*curve));
    }
    if (auto joined = join_curve_list(curves, local_chain_tol(t.settings, m))) {
        curves = {std::move(*joined)};
    }
    return curves;
}

// A rail must be in one piece. It may be a point, or a line without length: the tip of a cone.
std::optional<ncurve_body> translate_rail(translation& t, const entity& e, int de,
                                          const de_matrix& m) {
    if (t.directory.de_type(de) == IGES_POINT) {
        const auto tip = translate_single<db_point>(t, e, de);
        if (!tip) return std::nullopt;
        return make_ncurve({0, 0, 1, 1}, {tip->p, tip->p});
    }
    if (t.directory.de_type(de) == IGES_LINE) {
        const auto line = translate_single<db_line>(t, e, de);
        if (!line) return std::nullopt;
        return make_ncurve({0, 0, 1, 1}, {line->start, line->end});
    }
    std::vector<ncurve_body> curves = translate_profile(t, e, de, m);
    if (curves.size() != 1) return std::nullopt;
    return std::move(curves.front());
}

bool write_swept(translation& t, const entity& e, result_list& list, const de_matrix& m,
                 std::optional<nsurf_body> surface) {
    if (!surface) return false;
    xform_points(surface->points, m);
    if (e.de.type == IGES_TABULATED_CYLINDER) {
        return write_logged_item(t, e, list, std::move(*surface));
    }
    return write_logged_item(t, e, list, fix_degenerate_surface(std::move(*surface), t.settings));
}

}  // namespace

bool translate_ruled_surface(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const int de1 = t.params.read_int_param();
    const int de2 = t.params.read_int_param();
    const bool reverse = t.params.read_int_param() != 0;
    if (e.matrix_only()) return translate_part(t, e, de1, true).has_value();

    const auto rail1 = translate_rail(t, e, de1, *m);
    if (!rail1) return false;
    const auto rail2 = translate_rail(t, e, de2, *m);
    return rail2 &&
           write_swept(t, e, list, *m,
                       ruled_nurb_surface(*rail1, *rail2, reverse, display_of(t.settings)));
}

bool translate_tabulated_cylinder(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const int directrix = t.params.read_int_param();
    const vec3 generatrix_end = t.params.read_point();
    if (e.matrix_only()) return translate_part(t, e, directrix, true).has_value();

    const std::vector<ncurve_body> curves = translate_profile(t, e, directrix, *m);
    if (curves.empty()) return false;
    const auto start = curve_end_point(curves.front(), curve_end::first);
    if (!start) return false;
    bool complete = true;
    for (const ncurve_body& curve : curves) {
        complete &= write_swept(
            t, e, list, *m,
            tabcyl_nurb_surface(curve, generatrix_end - *start, display_of(t.settings)));
    }
    return complete;
}

bool translate_surface_of_revolution(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || !t.params.begin(e.de)) return false;
    const int axis_de = t.params.read_int_param();
    const int generatrix = t.params.read_int_param();
    double start_angle = t.params.read_real_param();
    double end_angle = t.params.read_real_param();
    if (end_angle < start_angle) {
        t.debug.dbg_print(
            2, "Starting angle is greater than ending angle in Surface of Revolution.\n");
        std::swap(start_angle, end_angle);
    }
    if (t.directory.de_type(axis_de) != IGES_LINE) {
        t.con.print("Axis entity is not type line in Surface of Revolution.\n");
        return false;
    }
    if (e.matrix_only()) {
        return translate_part(t, e, axis_de, false) && translate_part(t, e, generatrix, true);
    }

    const auto line = translate_single<db_line>(t, e, axis_de);
    if (!line) return false;
    const auto direction = vec_unit(line->end - line->start, zero_tol);
    if (!direction) return false;
    const std::vector<ncurve_body> curves = translate_profile(t, e, generatrix, *m);
    bool complete = !curves.empty();
    for (const ncurve_body& curve : curves) {
        complete &=
            write_swept(t, e, list, *m,
                        revolution_nurb_surface(curve, {line->start, *direction}, start_angle,
                                                end_angle, display_of(t.settings)));
    }
    return complete;
}

}  // namespace quintor::iges
