/*
 * Takes the centre where the perpendicular bisectors of the two chords meet, then measures the
 * radius and the start direction from p1 and, unless the full circle is wanted, the sweep to p3.
 */
#include "importers/spacload/three_point_arc.h"

namespace quintor {

std::optional<db_arc> arc_through_points(const vec3& p1, const vec3& p2, const vec3& p3,
                                         bool full_circle, const calc_tolerances& tol) {
    // Directions, not chords: a short chord must not pass for a small angle.
    const auto d1 = vec_unit(p2 - p1, tol.accy);
    const auto d2 = vec_unit(p3 - p2, tol.accy);
    if (!d1 || !d2 || line_angle(*d1, *d2, tol) < tol.min_line_angle) return std::nullopt;

    // Seen against this normal, the points run counterclockwise: (1,0), (0,1), (-1,0) give +z. The
    // order of the factors therefore decides which way the arc turns.
    const vec3 normal = vec_normalize(vec_cross(*d1, *d2), tol.accy);
    const auto center = intersect_lines({(p1 + p2) / 2, vec_cross(normal, *d1)},
                                        {(p2 + p3) / 2, vec_cross(normal, *d2)}, tol);
    if (!center) return std::nullopt;

    const vec3 to_start = p1 - center->point;
    const double radius = vec_length(to_start);
    db_arc arc{center->point, normal, to_start / radius, two_pi, radius};
    if (!full_circle) arc.angle = arc_sweep(arc, p3, tol.accy);
    return arc;
}

}  // namespace quintor
