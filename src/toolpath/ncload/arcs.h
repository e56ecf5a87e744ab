// The arc of a G2 or G3 block, from its centre or its radius, in the plane that G17, G18 or G19
// chose; and the chords that follow it where a toolpath record cannot hold it.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "toolpath/format/records.h"

namespace quintor {

inline constexpr double nc_accy = 1e-6;  // a shorter move or vector is none

struct nc_arc {
    vec3 start;
    vec3 end;
    vec3 normal{0, 0, 1};  // a unit axis: that of the plane, from whose tip the sense is seen
    bool clockwise = false;
    std::optional<vec3> centre;    // in the plane of the start
    std::optional<double> radius;  // negative for more than a half circle
    int turns = 1;                 // the whole turns that it makes, the last one ending at `end`
};

// The circle that both ends of an arc lie on, seen along its normal. The end of a helix lies above
// or below the start's plane by more than the tolerance.
struct nc_arc_fit {
    vec3 centre;
    double radius = 0;
    bool helix = false;
};

// The circle, or the message that says why there is no such arc.
std::variant<nc_arc_fit, std::string_view> fit_arc(const nc_arc& arc, double tolerance);

inc_arc arc_record(const nc_arc& arc, const nc_arc_fit& fit);

// The chords that keep within the tolerance of an arc or a helix, as few as do. An arc that ends
// where it starts, seen along its normal, is a whole turn; more turns go before.
class arc_chords {
public:
    arc_chords(const nc_arc& arc, const nc_arc_fit& fit, double tolerance);

    int count() const { return count_; }

    // The end of the chord from 1 to count(); the last ends where the arc ends.
    vec3 end_of(int chord) const;

private:
    vec3 centre_;
    vec3 from_centre_;  // to the start, seen along the normal
    vec3 ahead_;        // as long, a quarter turn on in the arc's sense
    vec3 rise_;         // from the start's plane to the end
    vec3 end_;
    double start_radius_ = 0;
    double end_radius_ = 0;
    double angle_ = 0;
    int count_ = 1;
};

}  // namespace quintor
