// Points and vectors. All arithmetic is in doubles; vec3f is the form that toolpath files store.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>

namespace quintor {

inline constexpr double pi = std::numbers::pi;
inline constexpr double two_pi = 2 * pi;

constexpr double to_radians(double degrees) { return degrees * pi / 180; }
constexpr double to_degrees(double radians) { return radians * 180 / pi; }

// Equality is exact, without a tolerance, and a vector with a NaN is not even equal to itself.
struct vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    // There is no range check: 0 is x, 1 is y, and any other index gives z.
    constexpr double& operator[](std::size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr double operator[](std::size_t axis) const {
        return axis == 0 ? x : axis == 1 ? y : z;
    }
    bool operator==(const vec3&) const = default;
};

constexpr vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vec3 operator-(const vec3& a, const vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vec3 operator-(const vec3& v) { return {-v.x, -v.y, -v.z}; }
constexpr vec3 operator*(double s, const vec3& v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr vec3 operator*(const vec3& v, double s) { return s * v; }
constexpr vec3 operator/(const vec3& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
// The sum is complete before a is assigned, so a += a works.
constexpr vec3& operator+=(vec3& a, const vec3& b) { return a = a + b; }
constexpr vec3& operator-=(vec3& a, const vec3& b) { return a = a - b; }
constexpr vec3& operator*=(vec3& v, double s) { return v = s * v; }

constexpr vec3 vec_add(const vec3& a, const vec3& b) { return a + b; }
// The first argument is the start: from (1, 0, 0) to (4, 0, 0) gives (3, 0, 0).
constexpr vec3 vec_from_to(const vec3& a, const vec3& b) { return b - a; }
constexpr vec3 vec_between(const vec3& a, const vec3& b) { return b - a; }
constexpr vec3 vec_scale(const vec3& v, double s) { return s * v; }

constexpr double vec_dot(const vec3& a, const vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: the cross product of the x and y axes is the z axis. Swapping the arguments turns
// the result round.
constexpr vec3 vec_cross(const vec3& a, const vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Compare this with a squared limit; it spares the square root.
constexpr double vec_length_sq(const vec3& v) { return vec_dot(v, v); }
inline double vec_length(const vec3& v) { return std::sqrt(vec_length_sq(v)); }
inline double vec_distance(const vec3& a, const vec3& b) { return vec_length(b - a); }

// What is left of v without its part along the unit vector n.
constexpr vec3 vec_reject(const vec3& v, const vec3& n) { return v - vec_dot(v, n) * n; }

// The direction of v; none when v is shorter than `accy`.
inline std::optional<vec3> vec_unit(const vec3& v, double accy) {
    const double length = vec_length(v);
    // Negating >= rather than writing < also turns away a NaN length. The test for 0 matters when
    // accy is 0 or less, as a zero vector would then pass the first test and be divided by 0. A
    // length of exactly accy is accepted.
    if (!(length >= accy) || length == 0) return std::nullopt;
    return v / length;
}

// The same, but a vector that is too short stays as it is.
inline vec3 vec_normalize(const vec3& v, double accy) { return vec_unit(v, accy).value_or(v); }

inline bool is_finite(const vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct vec3f {
    float x = 0;
    float y = 0;
    float z = 0;

    bool operator==(const vec3f&) const = default;
};

// Every float has an exact double, so this step loses nothing.
constexpr vec3 vec3f_to_vec3(const vec3f& v) { return {v.x, v.y, v.z}; }

// A coordinate too large for a float becomes infinite, which the toolpath writer refuses.
constexpr vec3f vec3_to_vec3f(const vec3& v) {
    // The casts are needed because braces do not accept a silent narrowing from double to float.
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// This and the functions below compute in doubles and round once, at the end, so intermediate
// results do not lose digits to float.
inline float vec3f_length(const vec3f& v) {
    return static_cast<float>(vec_length(vec3f_to_vec3(v)));
}
inline float vec3f_distance(const vec3f& a, const vec3f& b) {
    return static_cast<float>(vec_distance(vec3f_to_vec3(a), vec3f_to_vec3(b)));
}
constexpr float vec3f_dot(const vec3f& a, const vec3f& b) {
    return static_cast<float>(vec_dot(vec3f_to_vec3(a), vec3f_to_vec3(b)));
}
constexpr vec3f vec3f_from_to(const vec3f& a, const vec3f& b) {
    return vec3_to_vec3f(vec3f_to_vec3(b) - vec3f_to_vec3(a));
}
constexpr vec3f vec3f_add(const vec3f& a, const vec3f& b) {
    return vec3_to_vec3f(vec3f_to_vec3(a) + vec3f_to_vec3(b));
}
constexpr vec3f vec3f_scale(const vec3f& v, float s) { return vec3_to_vec3f(s * vec3f_to_vec3(v)); }
// The products are subtracted as doubles, which matters for nearly parallel vectors, where they
// almost cancel.
constexpr vec3f vec3f_cross(const vec3f& a, const vec3f& b) {
    return vec3_to_vec3f(vec_cross(vec3f_to_vec3(a), vec3f_to_vec3(b)));
}

// None when v is shorter than 1e-6.
inline std::optional<vec3f> vec3f_normalize(const vec3f& v) {
    // The limit is a float literal widened to double, so it is the float nearest to 1e-6. Unlike
    // vec_normalize, a vector that is too short gives no result here, not itself.
    const auto unit = vec_unit(vec3f_to_vec3(v), 1e-6F);
    if (!unit) return std::nullopt;
    return vec3_to_vec3f(*unit);
}

}  // namespace quintor
