#include "toolpath/format/affine.h"

#include <cmath>

namespace quintor {
namespace {

constexpr affine_matrix rotation(const vec3& x, const vec3& y, const vec3& z) {
    return {{x, y, z}, {}};
}

}  // namespace

vec3f affine_unapply_f(const vec3f& v, const affine_matrix& m, apply_as as) {
    const vec3 moved = as == apply_as::point ? vec3f_to_vec3(v) - m.t : vec3f_to_vec3(v);
    return vec3_to_vec3f(affine_apply(moved, affine_transpose(m), apply_as::direction));
}

affine_matrix affine_transpose(const affine_matrix& m) {
    return rotation(mat3_get_column(m.r, 0), mat3_get_column(m.r, 1), mat3_get_column(m.r, 2));
}

affine_matrix affine_invert_rigid(const affine_matrix& m) {
    affine_matrix inverse = affine_transpose(m);
    inverse.t -= affine_apply(m.t, inverse);
    return inverse;
}

affine_matrix affine_multiply(const affine_matrix& a, const affine_matrix& b) {
    affine_matrix product{a.r, affine_apply(a.t, b)};
    for (vec3& row : product.r) row = affine_apply(row, b, apply_as::direction);
    return product;
}

axis_alignment affine_axis_to_z(const vec3& dir, const vec3& point) {
    constexpr double along_x = 1e-8;  // a direction this near the X axis needs no turn about it
    const vec3 u = vec_normalize(dir, calc_init().accy);
    const double d = std::sqrt(u.y * u.y + u.z * u.z);

    // About X into the XZ plane, then about Y onto Z.
    affine_matrix turn = rotation({d, 0, u.x}, {0, 1, 0}, {-u.x, 0, d});
    if (d > along_x) {
        const double c = u.z / d;
        const double s = u.y / d;
        turn = affine_multiply(rotation({1, 0, 0}, {0, c, s}, {0, -s, c}), turn);
    }
    return {affine_multiply(affine_translation(point, -1), turn),
            {affine_transpose(turn).r, point}};
}

affine_matrix affine_rotate_z_between(const axis_alignment& axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const affine_matrix about_z = rotation({c, s, 0}, {-s, c, 0}, {0, 0, 1});
    return affine_multiply(affine_multiply(axis.to_z, about_z), axis.from_z);
}

affine_matrix affine_rotate_about_axis(const vec3& dir, const vec3& point, double angle) {
    return affine_rotate_z_between(affine_axis_to_z(dir, point), angle);
}

}  // namespace quintor
