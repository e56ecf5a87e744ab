#include "toolpath/ncload/arcs.h"

#include <algorithm>
#include <cmath>

namespace quintor {
namespace {

using fit_or_message = std::variant<nc_arc_fit, std::string_view>;

// Chords this short bend from a circle by less than a float can tell, whatever the tolerance.
constexpr double finest_step = two_pi / 10'000;
// Even a tolerance as large as the radius follows the turn of the arc.
constexpr double coarsest_step = pi / 2;

// Seen along the normal: a vector without its part along the normal.
vec3 flat(const nc_arc& arc, const vec3& v) { return vec_reject(v, arc.normal); }

// Nothing unless both ends lie on the circle; the end of a helix may lie above its plane.
std::optional<nc_arc_fit> fit_circle(const nc_arc& arc, const vec3& centre, double radius,
                                     double tolerance) {
    const double to_start = vec_length(flat(arc, arc.start - centre));
    for (const double error :
         {to_start - vec_length(flat(arc, arc.end - centre)), to_start - std::abs(radius),
          vec_dot(arc.start - centre, arc.normal)}) {
        if (std::abs(error) > tolerance) return std::nullopt;
    }
    const bool helix = std::abs(vec_dot(arc.end - centre, arc.normal)) > tolerance;
    return nc_arc_fit{centre, std::abs(radius), helix};
}

fit_or_message from_centre(const nc_arc& arc, const vec3& centre, double tolerance) {
    const double measured = vec_length(flat(arc, arc.start - centre));
    const double radius = arc.radius.value_or(0) != 0 ? *arc.radius : measured;
    if (std::abs(radius - measured) > tolerance) {
        return " Error, incompatible radius and center coords ";
    }
    if (const auto fit = fit_circle(arc, centre, radius, tolerance)) return *fit;
    return "Error, I,J values not compatible with end point.\n";
}

fit_or_message from_radius(const nc_arc& arc, double radius, double tolerance) {
    const vec3 chord = flat(arc, vec_from_to(arc.start, arc.end));
    const double half = vec_length(chord) / 2;
    if (half < nc_accy) return "Error, Radius mode cannot use complete circle.\n";
    const double excess = half - std::abs(radius);
    if (excess > 0 && excess > tolerance) return "Error, point and radius are not compatible.\n";

    // The centre of a short clockwise arc lies to the right of its chord.
    const vec3 right = vec_normalize(vec_cross(chord, arc.normal), nc_accy);
    const double distance = excess > 0 ? 0 : std::sqrt(radius * radius - half * half);
    const double side = arc.clockwise == (radius >= 0) ? 1 : -1;
    const vec3 centre = arc.start + chord / 2 + side * distance * right;
    if (const auto fit = fit_circle(arc, centre, radius, tolerance)) return *fit;
    return "Error, cannot make arc from given data.\n";
}

// The angle that the arc turns through, in (0, 2 pi].
double sweep(const nc_arc& arc, const vec3& from_centre, const vec3& to_end) {
    if (vec_length(flat(arc, arc.end - arc.start)) < nc_accy) return two_pi;
    const vec3 ahead = vec_cross(arc.normal, from_centre);  // counter-clockwise at the start
    double angle = std::atan2(vec_dot(to_end, ahead), vec_dot(to_end, from_centre));
    if (arc.clockwise) angle = -angle;
    return angle > 0 ? angle : angle + two_pi;
}

}  // namespace

fit_or_message fit_arc(const nc_arc& arc, double tolerance) {
    if (arc.centre) return from_centre(arc, *arc.centre, tolerance);
    if (arc.radius) return from_radius(arc, *arc.radius, tolerance);
    return "No I,J,R value specified for arc move.\n";
}

inc_arc arc_record(const nc_arc& arc, const nc_arc_fit& fit) {
    return inc_arc{vec3_to_vec3f(fit.centre), vec3_to_vec3f(arc.normal), vec3_to_vec3f(arc.end),
                   static_cast<float>(fit.radius)};
}

arc_chords::arc_chords(const nc_arc& arc, const nc_arc_fit& fit, double tolerance)
    : centre_(fit.centre),
      from_centre_(flat(arc, arc.start - fit.centre)),
      ahead_(vec_cross(arc.normal, from_centre_) * (arc.clockwise ? -1 : 1)),
      rise_(vec_dot(arc.end - arc.start, arc.normal) * arc.normal),
      end_(arc.end),
      start_radius_(vec_length(from_centre_)),
      end_radius_(vec_length(flat(arc, arc.end - fit.centre))),
      angle_(sweep(arc, from_centre_, flat(arc, arc.end - fit.centre)) + two_pi * (arc.turns - 1)) {
    // A chord through the angle 2 acos(1 - t / r) stands off its circle by t at the middle.
    const double radius = std::max(start_radius_, end_radius_);
    const double step = tolerance < radius ? 2 * std::acos(1 - tolerance / radius) : coarsest_step;
    const double angle_step = std::clamp(step, finest_step, coarsest_step);
    count_ = std::max(1, static_cast<int>(std::ceil(angle_ / angle_step - nc_accy)));
}

// The radius and the height go evenly from the start's to the end's.
vec3 arc_chords::end_of(int chord) const {
    if (chord >= count_) return end_;
    const double t = static_cast<double>(chord) / count_;
    const double scale =
        start_radius_ > 0 ? (start_radius_ + t * (end_radius_ - start_radius_)) / start_radius_ : 0;
    const double turned = t * angle_;
    return centre_ + scale * (std::cos(turned) * from_centre_ + std::sin(turned) * ahead_) +
           t * rise_;
}

}  // namespace quintor
