// The transformations of IGES entities, for row vectors: a point p maps to [p 1] x M.
#pragma once

#include "util/inccalc.h"

namespace quintor::iges {

// A 4 x 4 matrix without its last column, which is always (0, 0, 0, 1).
struct de_matrix {
    mat3 rows = mat3_identity;  // the images of the x, y and z axes
    vec3 translation;

    bool operator==(const de_matrix&) const = default;
};

constexpr de_matrix mat_identity() { return {}; }

constexpr de_matrix mat_scaling(double s) { return {{{{s, 0, 0}, {0, s, 0}, {0, 0, s}}}, {}}; }
constexpr de_matrix mat_translation(const vec3& by) { return {mat3_identity, by}; }

constexpr vec3 xform_vector(const vec3& v, const de_matrix& m) {
    return v.x * m.rows[0] + v.y * m.rows[1] + v.z * m.rows[2];
}

constexpr vec3 xform_point(const vec3& p, const de_matrix& m) {
    return xform_vector(p, m) + m.translation;
}

// Negative when the transformation mirrors.
constexpr double mat_det3(const de_matrix& m) {
    return vec_dot(m.rows[0], vec_cross(m.rows[1], m.rows[2]));
}

// First a, then b.
constexpr de_matrix mat_mul(const de_matrix& a, const de_matrix& b) {
    return {{xform_vector(a.rows[0], b), xform_vector(a.rows[1], b), xform_vector(a.rows[2], b)},
            xform_point(a.translation, b)};
}

}  // namespace quintor::iges
