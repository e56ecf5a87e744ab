// The parameter plane of a surface: its vectors, its rectangle and the edges of that.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace quintor::iges {

// The two directions, as indices.
inline constexpr std::size_t along_u = 0;
inline constexpr std::size_t along_v = 1;

constexpr std::size_t across(std::size_t direction) { return 1 - direction; }

struct vec2 {
    double u = 0;
    double v = 0;

    constexpr double& operator[](std::size_t direction) { return direction == along_u ? u : v; }
    constexpr double operator[](std::size_t direction) const {
        return direction == along_u ? u : v;
    }
    bool operator==(const vec2&) const = default;
};

constexpr vec2 operator+(vec2 a, vec2 b) { return {a.u + b.u, a.v + b.v}; }
constexpr vec2 operator-(vec2 a, vec2 b) { return {a.u - b.u, a.v - b.v}; }
constexpr vec2 operator*(double s, vec2 a) { return {s * a.u, s * a.v}; }

constexpr double vec2_cross(vec2 a, vec2 b) { return a.u * b.v - a.v * b.u; }
constexpr vec2 vec2_lerp(vec2 a, vec2 b, double s) { return a + s * (b - a); }

// Positive when the corners run counter-clockwise.
constexpr double polygon_area(std::span<const vec2> corners) {
    double twice = 0;
    for (std::size_t i = 2; i < corners.size(); ++i) {
        twice += vec2_cross(corners[i - 1] - corners[0], corners[i] - corners[0]);
    }
    return twice / 2;
}

// A piece of one parameter's axis.
struct interval {
    double lo = 0;
    double hi = 0;

    constexpr double length() const { return hi - lo; }
    constexpr double at(double share) const { return lo + share * (hi - lo); }
    constexpr double clamp(double t) const { return std::min(std::max(t, lo), hi); }
};

// A set of the rectangle's edges.
using edge_set = unsigned;

inline constexpr edge_set edge_u0 = 1;  // where u is least
inline constexpr edge_set edge_u1 = 2;
inline constexpr edge_set edge_v0 = 4;
inline constexpr edge_set edge_v1 = 8;

// The edges at which the parameter of that direction starts and ends.
constexpr edge_set low_edge(std::size_t direction) { return edge_u0 << 2 * direction; }
constexpr edge_set high_edge(std::size_t direction) { return edge_u1 << 2 * direction; }
constexpr edge_set both_edges(std::size_t direction) {
    return low_edge(direction) | high_edge(direction);
}

struct uv_range {
    interval u;
    interval v;

    constexpr interval& operator[](std::size_t direction) { return direction == along_u ? u : v; }
    constexpr const interval& operator[](std::size_t direction) const {
        return direction == along_u ? u : v;
    }

    constexpr vec2 at(double share_u, double share_v) const {
        return {u.at(share_u), v.at(share_v)};
    }
    constexpr vec2 centre() const { return at(0.5, 0.5); }
    constexpr vec2 clamp(vec2 p) const { return {u.clamp(p.u), v.clamp(p.v)}; }

    // The size of a step as a share of the rectangle, in the direction where that is larger.
    double share(vec2 step) const {
        return std::max(std::abs(step.u) / u.length(), std::abs(step.v) / v.length());
    }
};

}  // namespace quintor::iges
