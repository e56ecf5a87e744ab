// Transformations of toolpaths as 4x3 matrices. Points are rows: p goes to p x R + T.
#pragma once

#include <array>
#include <cmath>

#include "util/inccalc.h"

namespace quintor {

// Also the payload of the construction-view record.
struct affine_matrix {
    mat3 r = mat3_identity;
    vec3 t;

    bool operator==(const affine_matrix&) const = default;
};

// Views 1 to 8. The last two hold six decimals, so comparing with them needs a tolerance.
inline constexpr std::array<mat3, 8> standard_views = {{
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}},
    {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
    {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}},
    {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    {{{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}},
    {{{0.707107, -0.408202, 0.577383}, {0.707107, 0.408202, -0.577383}, {0, 0.816543, 0.577285}}},
    {{{0.5, 0.5, 0.707107}, {-0.853553, 0.146447, 0.5}, {0.146447, -0.853553, 0.5}}},
}};

// A direction is not translated.
enum class apply_as { point, direction };

constexpr affine_matrix affine_identity() { return {}; }

constexpr affine_matrix affine_translation(const vec3& v, int sign = 1) {
    return {mat3_identity, sign * v};
}

constexpr vec3 affine_apply(const vec3& v, const affine_matrix& m, apply_as as = apply_as::point) {
    const vec3 turned = v.x * m.r[0] + v.y * m.r[1] + v.z * m.r[2];
    return as == apply_as::point ? turned + m.t : turned;
}

constexpr vec3f affine_apply_f(const vec3f& v, const affine_matrix& m,
                               apply_as as = apply_as::point) {
    return vec3_to_vec3f(affine_apply(vec3f_to_vec3(v), m, as));
}

// A height under a change of coordinates, `convert(v, as)` for a vec3f: it goes with the points
// while horizontal directions stay horizontal, and is kept as it is where the XY plane tilts.
float converted_level(float level, const auto& convert) {
    constexpr float level_tolerance = 1e-6F;  // of the Z that a horizontal direction may take on
    const auto stays_level = [&](const vec3f& direction) {
        return std::abs(convert(direction, apply_as::direction).z) < level_tolerance;
    };
    if (!stays_level({1, 0, 0}) || !stays_level({0, 1, 0})) return level;
    return convert(vec3f{0, 0, level}, apply_as::point).z;
}

// The inverse of affine_apply_f for a rigid m.
vec3f affine_unapply_f(const vec3f& v, const affine_matrix& m, apply_as as = apply_as::point);

// R transposed, and no translation.
affine_matrix affine_transpose(const affine_matrix& m);
affine_matrix affine_invert_rigid(const affine_matrix& m);

// First a, then b.
affine_matrix affine_multiply(const affine_matrix& a, const affine_matrix& b);

struct axis_alignment {
    affine_matrix to_z;  // carries the axis onto +Z, and its point to the origin
    affine_matrix from_z;
};

axis_alignment affine_axis_to_z(const vec3& dir, const vec3& point = {});

// Angles are in radians, counter-clockwise seen from the tip of the axis.
affine_matrix affine_rotate_z_between(const axis_alignment& axis, double angle);
affine_matrix affine_rotate_about_axis(const vec3& dir, const vec3& point, double angle);

}  // namespace quintor
