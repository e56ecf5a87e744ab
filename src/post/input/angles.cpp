/*
 * Normalises angles, finds directions and points on circles, and orders the two angles of an arc
 * for its sense of turning.
 */
#include "post/input/angles.h"

namespace quintor::post {

double NormAngle(double angle) {
    while (angle < 0) angle += full_turn;
    while (angle >= full_turn) angle -= full_turn;
    return angle;
}

double Direction(point from, point to) {
    return from == to ? 0 : NormAngle(std::atan2(to.v - from.v, to.h - from.h));
}

point PointOnCircle(point centre, double angle, double radius) {
    return {centre.h + radius * std::cos(angle), centre.v + radius * std::sin(angle)};
}

// Clockwise arcs raise the start instead of lowering the end: from 1 to 2 the start becomes about
// 7.28, a sweep of -5.28.
void ArcSweepFix(double& start, double& end, turning direction, double same_within) {
    // Without this, an end a hair ahead of the start would give a tiny arc instead of a full
    // circle.
    if (std::abs(start - end) < same_within) end = start;
    if (direction == counter_clockwise) {
        while (end <= start) end += full_turn;
    } else {
        while (end >= start) start += full_turn;
    }
}

}  // namespace quintor::post
