#include "toolpath/ncload/arcs.h"

#include <cmath>

namespace quintor {
namespace {

using arc_or_message = std::variant<inc_arc, std::string_view>;

constexpr vec3 arc_normal{0, 0, 1};

// Nothing unless both ends lie on the circle, which a helix fails.
std::optional<inc_arc> nc_arc_record(const nc_arc& arc, const vec3& centre, double radius,
                                     double tolerance) {
    const double to_start = vec_distance(centre, arc.start);
    for (const double error :
         {to_start - vec_distance(centre, arc.end), to_start - std::abs(radius),
          vec_dot(arc.start - centre, arc_normal), vec_dot(arc.end - centre, arc_normal)}) {
        if (std::abs(error) > tolerance) return std::nullopt;
    }
    return inc_arc{vec3_to_vec3f(centre), vec3_to_vec3f(arc_normal), vec3_to_vec3f(arc.end),
                   static_cast<float>(std::abs(radius))};
}

arc_or_message from_centre(const nc_arc& arc, const vec3& centre, double tolerance) {
    const double measured = vec_distance(centre, arc.start);
    const double radius = arc.radius.value_or(0) != 0 ? *arc.radius : measured;
    if (std::abs(radius - measured) > tolerance) {
        return " Error, incompatible radius and center coords ";
    }
    if (const auto record = nc_arc_record(arc, centre, radius, tolerance)) return *record;
    return "Error, I,J values not compatible with end point.\n";
}

arc_or_message from_radius(const nc_arc& arc, double radius, double tolerance) {
    const vec3 chord = vec_from_to(arc.start, arc.end);
    const double half = vec_length(chord) / 2;
    if (half < nc_accy) return "Error, Radius mode cannot use complete circle.\n";
    const double excess = half - std::abs(radius);
    if (excess > 0 && excess > tolerance) return "Error, point and radius are not compatible.\n";

    // The centre of a short clockwise arc lies to the right of its chord.
    const vec3 right = vec_normalize(vec_cross(chord, arc_normal), nc_accy);
    const double distance = excess > 0 ? 0 : std::sqrt(radius * radius - half * half);
    const double side = arc.clockwise == (radius >= 0) ? 1 : -1;
    const vec3 centre = (arc.start + arc.end) / 2 + side * distance * right;
    if (const auto record = nc_arc_record(arc, centre, radius, tolerance)) return *record;
    return "Error, cannot make arc from given data.\n";
}

}  // namespace

arc_or_message make_arc(const nc_arc& arc, double tolerance) {
    if (arc.centre) return from_centre(arc, *arc.centre, tolerance);
    if (arc.radius) return from_radius(arc, *arc.radius, tolerance);
    return "No I,J,R value specified for arc move.\n";
}

}  // namespace quintor
