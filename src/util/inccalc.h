// Angles, coordinate frames, arcs and lines. Angles are in radians. Each program passes its own
// tolerances.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "platform/packed.h"
#include "util/vec3.h"

namespace quintor {

struct calc_tolerances {
    double accy;             // a shorter vector has no direction
    double length_sq_floor;  // two vectors with a smaller |a|^2 |b|^2 have no angle
    double min_line_angle;   // lines at a smaller angle are parallel
};

// The tolerances of the toolpath programs and of igeswrite.
constexpr calc_tolerances calc_init() { return {1e-10, 1e-20, 0.5}; }

// acos of a cosine that rounding may have pushed beyond 1. With `_accy`, a value further out than
// that is an internal error.
double safe_acos(double a);
double safe_acos(double a, double _accy);

// Between two vectors, in [0, pi], and between two undirected lines, in [0, pi/2].
double vec_angle(const vec3& a, const vec3& b, const calc_tolerances& tol);
double line_angle(const vec3& a, const vec3& b, const calc_tolerances& tol);

// From a to b, in (-pi, pi]; positive when counter-clockwise seen from the tip of ref.
double vec_signed_angle(const vec3& a, const vec3& b, const vec3& ref, const calc_tolerances& tol);

using mat3 = std::array<vec3, 3>;  // its rows

inline constexpr mat3 mat3_identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

constexpr vec3 mat3_get_column(const mat3& m, std::size_t k) { return {m[0][k], m[1][k], m[2][k]}; }
constexpr void mat3_set_column(const vec3& v, mat3& m, std::size_t k) {
    for (std::size_t row = 0; row < 3; ++row) m[row][k] = v[row];
}

// A coordinate frame, and the body of a design file's View item.
struct view_record {
    fixed_text<30> name;
    std::uint16_t number = 0;
    std::uint32_t reserved = 0;
    mat3 matrix = mat3_identity;  // its columns are the frame's axes in world coordinates
    double depth = 0;
    vec3 origin;  // in the frame's own coordinates
    std::array<std::array<float, 4>, 4> display_matrix{};
    std::array<float, 6> display_reserved{};
    float scale = 0;

    static constexpr auto fields(auto& v) {
        return std::tie(v.name, v.number, v.reserved, v.matrix, v.depth, v.origin, v.display_matrix,
                        v.display_reserved, v.scale);
    }
};

// A circular arc, and the body of a design file's Arc item.
struct db_arc {
    vec3 center;
    vec3 normal;       // of unit length
    vec3 start_dir;    // of unit length, from the centre to the start point
    double angle = 0;  // the sweep, counter-clockwise about the normal
    double radius = 0;
};

vec3 frame_to_world(const vec3& p, const view_record& frame);
vec3 world_to_frame(const vec3& p, const view_record& frame);
vec3 frame_to_world_vector(const vec3& v, const view_record& frame);
vec3 world_to_frame_vector(const vec3& v, const view_record& frame);

void frame_set_axes(view_record& frame, const std::array<vec3, 3>& axes);
void frame_clear_origin(view_record& frame);

// The frame with x along xdir and ydir in its xy plane; none when the two are parallel.
std::optional<view_record> make_frame(const vec3& xdir, const vec3& ydir,
                                      const calc_tolerances& tol);

// The frame with x from q to p and z along the unit vector n.
view_record make_frame_from_line(const vec3& p, const vec3& q, const vec3& n,
                                 const calc_tolerances& tol);

// The frame with x along the arc's start direction and z along its normal, at the depth of its
// centre; none when the two directions span no plane.
std::optional<view_record> make_arc_frame(const db_arc& arc, const calc_tolerances& tol);

// The point at an angle from the start, and the start or end point.
vec3 arc_point(const db_arc& arc, double angle);
vec3 arc_end_point(const db_arc& arc, bool at_end);

// The sweep, in (0, 2 pi], from the arc's start to the direction of `end`. An end that lies less
// than `tolerance` ahead of the start closes the circle.
double arc_sweep(const db_arc& arc, const vec3& end, double tolerance);

struct line3 {
    vec3 point;
    vec3 direction;
};

constexpr vec3 point_on_line(const line3& line, double t) {
    return line.point + t * line.direction;
}

struct line_crossing {
    vec3 point;  // of the first line, nearest to the second
    double gap;  // between the lines there; 0 when they meet
};

// None when the lines are parallel.
std::optional<line_crossing> intersect_lines(const line3& a, const line3& b,
                                             const calc_tolerances& tol);

}  // namespace quintor
