// Points, lines, circular arcs and copious data.

#include <algorithm>
#include <cmath>

#include "iges/entities/handlers.h"
#include "iges/entities/support.h"

namespace quintor::iges {
namespace {

// The forms of copious data that are geometry; the others are annotation.
constexpr int last_path_form = 13;
constexpr int closed_planar_form = 63;

// Its interpretation flags.
constexpr int pairs_at_common_z = 1;
constexpr int triples = 2;

// Parameters are read in sequence, so x must come before y. The caller supplies z, which uses up
// no parameter here.
vec3 read_pair(param_reader& params, double z) {
    const double x = params.read_real_param();
    return {x, params.read_real_param(), z};
}

// Needs the center, start_dir and normal of the arc. Only the direction of the end counts, not its
// distance from the center. With center 0, start_dir (1, 0, 0) and normal (0, 0, 1), an end at (0,
// -1, 0) gives -pi/2, which is returned as 3 pi/2.
double sweep_to(const db_arc& arc, const vec3& end) {
    const vec3 to_end = end - arc.center;
    const double angle = std::atan2(vec_dot(vec_cross(arc.normal, arc.start_dir), to_end),
                                    vec_dot(arc.start_dir, to_end));
    if (angle < 0) return two_pi + angle;
    return angle < smallest_sweep ? two_pi : angle;
}

// More points than one Polyline can count go into several, each starting where the last ended.
bool write_polylines(translation& t, const entity& e, result_list& list, const de_matrix& m,
                     std::size_t count, std::optional<double> common_z) {
    std::vector<vec3> points;
    for (std::size_t i = 0; i < count; ++i) {
        // Tested before a point is read, so a list that just fills a Polyline leaves no single
        // point over. With a limit of 5, nine points would go out as 1 to 5 and 5 to 9.
        if (points.size() == db_max_count) {
            if (!write_item(t, e, list, make_pline(points))) return false;
            points = {points.back()};
        }
        const vec3 p = common_z ? read_pair(t.params, *common_z) : t.params.read_point();
        points.push_back(xform_point(p, m));
    }
    return write_item(t, e, list, make_pline(std::move(points)));
}

}  // namespace

bool translate_point(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    // One result serves both cases: false for a faulty matrix, true when only the matrix was to be
    // checked.
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    return write_item(t, e, list, db_point{xform_point(t.params.read_point(), *m)});
}

bool translate_line(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    // Composing the matrix moves the parameter reader, so begin has to follow it.
    if (!t.params.begin(e.de)) return false;
    const vec3 start = t.params.read_point();
    const vec3 end = t.params.read_point();
    return write_item(t, e, list, db_line{xform_point(start, *m), xform_point(end, *m)});
}

bool translate_circular_arc(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de)) return false;
    const double z = t.params.read_real_param();
    const vec3 center = xform_point(read_pair(t.params, z), *m);
    const vec3 start = xform_point(read_pair(t.params, z), *m);
    const vec3 end = xform_point(read_pair(t.params, z), *m);

    db_arc arc;
    arc.center = center;
    arc.radius = vec_distance(center, start);
    // Succeeds with nothing added to the list, so a caller that needs an item must look for one.
    // It also keeps the division below away from zero.
    if (arc.radius < zero_tol) return true;
    arc.start_dir = (start - center) / arc.radius;

    // A mirror turns the arc clockwise about the image of its axis.
    arc.normal = vec_normalize(mat_det3(*m) < 0 ? -m->rows[2] : m->rows[2], zero_tol);
    arc.angle = sweep_to(arc, end);
    return write_item(t, e, list, arc);
}

bool translate_copious_data(translation& t, const entity& e, result_list& list) {
    const auto m = compose_de_matrix(t, e);
    if (!m || e.matrix_only()) return m.has_value();
    if (!t.params.begin(e.de, IGES_COPIOUS_DATA, "Can't find parameter data.\n")) return false;
    if (e.de.form > last_path_form && e.de.form != closed_planar_form) return false;

    const int interpretation = t.params.read_int_param();
    if (interpretation > triples) return false;
    const int count = t.params.read_int_param();
    // Two parameters a point is the least that either layout takes. The count is widened first,
    // since doubling 1500000000 would overflow an int.
    if (!t.params.can_hold(std::int64_t{count} * 2)) return false;
    std::optional<double> common_z;
    if (interpretation != triples) {
        // The shared z stands between the count and the first pair, so it is read before the
        // points.
        common_z = interpretation == pairs_at_common_z ? t.params.read_real_param() : 0;
    }

    // All of its Polylines or none.
    const db_link end = list.store->store_get_end();
    if (write_polylines(t, e, list, *m, count, common_z)) return true;
    // Takes back the Polylines that were appended before the failure. The whole list is emptied
    // with them, so it must hold nothing from elsewhere on entry.
    list.store->store_set_end(end);
    list.entries.clear();
    return false;
}

}  // namespace quintor::iges
