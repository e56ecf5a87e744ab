/*
 * Measures the length and time of moves and holes, and grows a box around points and arcs. Lines
 * and arcs are reduced to a length and an integral of the distance from the spindle's axis, from
 * which one shared function picks the rate. Times come from one division, which gives zero where
 * the rate is zero.
 */
#include "toolpath/pathparams/measure.h"

#include <algorithm>

namespace quintor {
namespace {

double minutes(double length, double rate) {
    const double time = length / std::abs(rate);
    return std::isfinite(time) ? time : 0;
}

// `radius_sum` is the distance from the spindle's axis, integrated along the move.
travel feed_along(double length, double radius_sum, double rate, const feed_mode& mode) {
    if (!mode.per_revolution) return travel_at(length, rate);
    if (!mode.surface_speed) return travel_at(length, mode.speed * rate);
    // At constant surface speed the spindle turns unit * speed / (2 pi r) times a minute, so the
    // time is an integral over r. Metric, speed 100, rate 0.2 and length 10 at r = 50: 2 pi * 500
    // / 20000 = 0.157.
    return {length,
            minutes(two_pi * radius_sum, surface_speed_unit(mode.metric) * mode.speed * rate)};
}

// The sum of the depths from which the drill is drawn back before it reaches the bottom.
double peck_retracts(double stroke, double peck) {
    constexpr double at_bottom = 0.0001;
    if (peck > stroke) return 0;
    const double n = std::trunc((stroke - peck) / peck);
    if (n <= 0) return peck;
    // Stroke 10 by pecks of 3 draws back from 3, 6 and 9, so the sum is 18. With stroke 9 the
    // third peck ends at the bottom, and only 3 + 6 count.
    const double retracts = std::abs(stroke - n * peck - peck) < at_bottom ? n : n + 1;
    return peck * retracts * (retracts + 1) / 2;
}

}  // namespace

void extents::take(const vec3& point) { take(extents{point, point}); }

void extents::take(const extents& other) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        min[axis] = std::min(min[axis], other.min[axis]);
        max[axis] = std::max(max[axis], other.max[axis]);
    }
}

void extents::take_bulges(const db_arc& arc) {
    const vec3 across = vec_cross(arc.normal, arc.start_dir);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double u = arc.start_dir[axis];
        const double v = across[axis];
        const double reach = arc.radius * std::sqrt(u * u + v * v);
        if (reach == 0) continue;
        // The coordinate is center + reach * cos(t - highest): greatest at `highest`, least half a
        // turn later. atan2 can be negative, so the first may need a full turn added; highest + pi
        // never does.
        const double highest = std::atan2(v, u);
        if ((highest < 0 ? highest + two_pi : highest) <= arc.angle) {
            max[axis] = std::max(max[axis], arc.center[axis] + reach);
        }
        if (highest + pi <= arc.angle) min[axis] = std::min(min[axis], arc.center[axis] - reach);
    }
}

travel travel_at(double length, double rate) { return {length, minutes(length, rate)}; }

travel feed_along_line(const vec3& from, const vec3& to, double rate, const feed_mode& mode) {
    const double length = vec_distance(from, to);
    return feed_along(length, length * std::abs(from.y + to.y) / 2, rate, mode);
}

travel feed_along_arc(const db_arc& arc, double rate, const feed_mode& mode) {
    const double length = arc.radius * arc.angle;
    const double advance =
        mode.surface_speed ? arc_end_point(arc, true).x - arc_end_point(arc, false).x : 0;
    const double radius_sum = arc.radius * std::abs(advance) + std::abs(arc.center.y) * length;
    return feed_along(length, radius_sum, rate, mode);
}

std::optional<travel> drill_hole(const inc_drill_cycle& cycle, double depth, double plunge_rate,
                                 double peck, double rapid_rate) {
    const double stroke = std::abs(depth + cycle.plunge_clearance);
    const double down = minutes(stroke, plunge_rate);
    switch (cycle.cycle) {
        case drill_cycle_kind::drill:
        case drill_cycle_kind::bore:
        case drill_cycle_kind::back_bore:
            return travel{2 * stroke, down + minutes(stroke, rapid_rate) + cycle.dwell};
        case drill_cycle_kind::tap:
        case drill_cycle_kind::ream:
        case drill_cycle_kind::left_tap: return travel{2 * stroke, 2 * down + cycle.dwell};
        case drill_cycle_kind::peck: {
            // Each draw-back goes up and down again at the rapid rate. Stroke 10 with peck 3 has
            // extra 18, so length 56, of which 46 is rapid.
            const double extra = peck_retracts(stroke, std::abs(peck));
            return travel{2 * (extra + stroke), down + minutes(stroke + 2 * extra, rapid_rate)};
        }
        default: return std::nullopt;
    }
}

}  // namespace quintor
