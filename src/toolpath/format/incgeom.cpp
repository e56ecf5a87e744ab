#include "toolpath/format/incgeom.h"

namespace quintor {

inc_arc_d inc_arc_to_doubles(const inc_arc& arc) {
    return {vec3f_to_vec3(arc.centre), vec3f_to_vec3(arc.normal), vec3f_to_vec3(arc.end),
            arc.radius};
}

inc_point5_d inc_5axis_to_doubles(const inc_point5& move) {
    return {vec3f_to_vec3(move.point), vec3f_to_vec3(move.axis)};
}

inc_arc_d inc_arc_to_world(const inc_arc_d& arc, const view_record& frame) {
    return {frame_to_world(arc.centre, frame), frame_to_world_vector(arc.normal, frame),
            frame_to_world(arc.end, frame), arc.radius};
}

std::optional<db_arc> inc_arc_from(const vec3& start, inc_code code, const inc_arc_d& arc) {
    constexpr double same_point = 1e-6;
    constexpr double accy = calc_init().accy;
    const auto normal = vec_unit(arc.normal, accy);
    if (!normal) return std::nullopt;
    const auto start_dir = vec_unit(vec_reject(start - arc.centre, *normal), accy);
    if (!start_dir) return std::nullopt;

    db_arc cut{arc.centre, code == INC_ARC_CW ? -*normal : *normal, *start_dir, 0,
               std::abs(arc.radius)};
    cut.angle = arc_sweep(cut, arc.end, same_point);
    return cut;
}

view_record frame_from_inc_view(const affine_matrix& view) {
    view_record frame;
    frame_set_axes(frame, view.r);
    frame.depth = vec_length(view.t);

    // The record's origin is in world coordinates and a frame's in its own. Cramer's rule and not
    // the transpose, because the axes in a file are orthonormal only to a few decimals.
    const auto& [x, y, z] = view.r;
    const double det = vec_dot(x, vec_cross(y, z));
    if (det != 0) {
        frame.origin = vec3{vec_dot(view.t, vec_cross(y, z)), vec_dot(view.t, vec_cross(z, x)),
                            vec_dot(view.t, vec_cross(x, y))} /
                       det;
    }
    return frame;
}

}  // namespace quintor
