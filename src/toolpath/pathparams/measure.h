// How far the tool goes, and how long it takes, on a line, an arc or a hole. Times are in minutes.
// A rate or speed counts by its magnitude, and one of zero gives no time.
#pragma once

#include <optional>

#include "toolpath/format/records.h"

namespace quintor {

// It starts inside out, so that the first point sets it.
struct extents {
    static constexpr double far = 1e8;

    vec3 min{far, far, far};
    vec3 max{-far, -far, -far};

    void take(const vec3& point);
    void take(const extents& other);

    // The points of the arc at which a coordinate turns back; its ends are not among them.
    void take_bulges(const db_arc& arc);
};

struct travel {
    double length = 0;
    double time = 0;

    travel& operator+=(const travel& more) {
        length += more.length;
        time += more.time;
        return *this;
    }
};

travel travel_at(double length, double rate);

// What makes a surface speed of a length per minute: inches a foot, or millimetres a metre.
constexpr double surface_speed_unit(bool metric) { return metric ? 1000 : 12; }

// How a feed rate is meant. On a lathe, Y is the distance from the spindle's axis.
struct feed_mode {
    bool per_revolution = false;
    bool surface_speed = false;  // else `speed` is in revolutions a minute
    double speed = 0;
    bool metric = false;
};

travel feed_along_line(const vec3& from, const vec3& to, double rate, const feed_mode& mode);
travel feed_along_arc(const db_arc& arc, double rate, const feed_mode& mode);

// Down a hole of this depth and up again; nothing for a custom cycle.
std::optional<travel> drill_hole(const inc_drill_cycle& cycle, double depth, double plunge_rate,
                                 double peck, double rapid_rate);

}  // namespace quintor
