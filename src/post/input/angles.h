// Points and directions in the plane of the two posted axes. Angles are in radians.
#pragma once

#include <cmath>
#include <numbers>

namespace quintor::post {

inline constexpr double half_turn = std::numbers::pi;
inline constexpr double HalfPi = half_turn / 2;
inline constexpr double full_turn = 2 * half_turn;
inline constexpr double DegreesPerRadian = 180 / half_turn;

struct point {
    double h = 0;
    double v = 0;

    bool operator==(const point&) const = default;
};

inline double distance(point a, point b) { return std::hypot(b.h - a.h, b.v - a.v); }
constexpr double ToDegrees(double angle) { return angle * DegreesPerRadian; }

// Both give an angle in [0, 2 pi); the direction from a point to itself is 0.
double NormAngle(double angle);
double Direction(point from, point to);

point PointOnCircle(point centre, double angle, double radius);

// The sign of an angle that is swept in this sense.
enum turning : int { clockwise = -1, counter_clockwise = 1 };

// Adds full turns until `end` lies ahead of `start`. Angles that are the same give a full circle.
void ArcSweepFix(double& start, double& end, turning direction, double same_within = 0.0001);

}  // namespace quintor::post
