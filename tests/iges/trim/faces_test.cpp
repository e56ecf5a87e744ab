// Faces of known area on closed surfaces. Each is tried with its boundaries given in space, as it
// stands, and then turned, scaled, shuffled, reversed and made inexact; and where its boundaries
// are rectangles in the surface's parameters, with those too, by every TrimOption.

#include <random>

#include "../evaluate/shapes.h"
#include "iges/entities/nurb_items.h"
#include "iges/evaluate/curve.h"
#include "judge.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;
using curves = std::vector<db_body>;

constexpr double project_tol = 0.0004;

vec3 radial(double angle) { return {std::cos(angle), std::sin(angle), 0}; }
vec3 at(double radius, double angle, double z) { return radius * radial(angle) + vec3{0, 0, z}; }

db_arc parallel(double radius, double z, double from = 0, double to = two_pi) {
    return {{0, 0, z}, {0, 0, 1}, radial(from), to - from, radius};
}

// In the half plane of an angle, about a point at some distance from the axis.
db_arc meridian(double angle, double centre, double radius, double from, double to) {
    const vec3 start = std::cos(from) * radial(angle) + vec3{0, 0, std::sin(from)};
    return {centre * radial(angle), vec_cross(radial(angle), {0, 0, 1}), start, to - from, radius};
}

// Of the cylinder of radius 1.
curves panel(double from, double to, double low, double high) {
    return {parallel(1, low, from, to), db_line{at(1, to, low), at(1, to, high)},
            parallel(1, high, from, to), db_line{at(1, from, high), at(1, from, low)}};
}

// Of the cone of radius 3 and height 4.
curves wedge(double from, double to) {
    return {parallel(3, 0, from, to), db_line{at(3, to, 0), {0, 0, 4}},
            db_line{{0, 0, 4}, at(3, from, 0)}};
}

// Of the sphere of radius 2, from the equator up.
curves gore(double from, double to) {
    return {parallel(2, 0, from, to), meridian(to, 0, 2, 0, pi / 2),
            meridian(from, 0, 2, 0, pi / 2)};
}

db_arc pole_to_pole(double angle) { return meridian(angle, 0, 2, -pi / 2, pi / 2); }

// Of that sphere: a window between two latitudes, beside the seam, that a sender reaches by slits
// along the seam from both poles.
curves window_by_slits(double width, double low, double high) {
    const auto seam = [](double from, double to) { return meridian(0, 0, 2, from, to); };
    return {seam(-pi / 2, low),
            seam(low, high),
            seam(high, pi / 2),
            seam(pi / 2, high),
            parallel(2 * std::cos(high), 2 * std::sin(high), -width, 0),
            meridian(-width, 0, 2, low, high),
            parallel(2 * std::cos(low), 2 * std::sin(low), -width, 0),
            seam(low, -pi / 2)};
}

// On that sphere, around a direction. It encloses an area of 8 pi (1 - cos(opening)).
db_arc spot(const vec3& direction, double opening) {
    const vec3 n = vec_normalize(direction, 0);
    return {2 * std::cos(opening) * n, n, vec_normalize(vec_cross(n, {1, 2, 3}), 0), two_pi,
            2 * std::sin(opening)};
}
double spot_area(double opening) { return 8 * pi * (1 - std::cos(opening)); }

// Of the torus with the radii 3 and 1.
curves bend(double from, double to, double low, double high) {
    return {parallel(3 + std::cos(low), std::sin(low), from, to), meridian(to, 3, 1, low, high),
            parallel(3 + std::cos(high), std::sin(high), from, to),
            meridian(from, 3, 1, low, high)};
}
double bend_area(double sweep, double low, double high) {
    return sweep * (3 * (high - low) + std::sin(high) - std::sin(low));
}

// Where a point lies along the profile of a surface of revolution, growing with u.
using profile_measure = double (*)(const vec3&);

double height(const vec3& point) { return point.z; }
double around_tube(const vec3& point) {  // of the torus
    const double angle = std::atan2(point.z, std::hypot(point.x, point.y) - 3);
    return angle < 0 ? angle + two_pi : angle;
}

// A polygon in the parameters, by its corners: the profile's measure and the angle about the
// axis.
using rectangle_corners = std::vector<vec2>;

rectangle_corners between(vec2 low, vec2 high) {
    return {low, {high.u, low.v}, high, {low.u, high.v}};
}

struct face_case {
    std::string name;
    nsurf_body surface;
    std::vector<curves> boundaries;  // the first is named as the outer one
    double area;
    std::size_t loops = 1;  // 0 where more than one count is right
    profile_measure profile = nullptr;
    std::vector<rectangle_corners> in_parameters = {};  // the same boundaries, if they are so
    std::vector<vec3> in_face = {};                     // places that the face must hold
    std::vector<vec3> off_face = {};                    // and places that it must not
    // When there is one, the surface is written as that curve revolved about the z axis, and the
    // first parameter of its corners in the parameters is the measure along the curve.
    std::optional<db_body> generatrix = std::nullopt;
    // Where the face lies on either side of a boundary, only the way it runs can tell; then its
    // curves run with the face on their left in the parameters, and the sender keeps that way.
    bool runs_as_it_bounds = false;
    bool turned_over = false;  // the surface's parameters go the other way round in space
};

void PrintTo(const face_case& face, std::ostream* out) { *out << face.name; }

// Of the cylinder of radius 1 and height 3.
std::vector<face_case> cylinder_cases() {
    const nsurf_body tube = cylinder(1, 3);
    const db_line seam{at(1, 0, 0), at(1, 0, 3)};
    return {
        {"cylinder",
         tube,
         {panel(0, two_pi, 0, 3)},
         6 * pi,
         1,
         height,
         {between({0, 0}, {3, two_pi})}},
        {"cylinder_of_half_circles",
         tube,
         {{seam, parallel(1, 3, 0, pi), parallel(1, 3, pi, two_pi), seam, parallel(1, 0, 0, pi),
           parallel(1, 0, pi, two_pi)}},
         6 * pi},
        {"cylinder_cut_open_elsewhere", tube, {panel(2, 2 + two_pi, 1, 2)}, two_pi, 0},
        {"cylinder_between_rings",
         tube,
         {{parallel(1, 1, 1, 1 + two_pi)}, {parallel(1, 3)}},
         4 * pi},
        {"panel_after_the_seam",
         tube,
         {panel(0, pi, 0, 3)},
         3 * pi,
         1,
         height,
         {between({0, 0}, {3, pi})}},
        {"panel_before_the_seam",
         tube,
         {panel(pi, two_pi, 0, 3)},
         3 * pi,
         1,
         height,
         {between({0, pi}, {3, two_pi})}},
        {"panel_over_the_seam",
         tube,
         {panel(-1, 2, 1, 2)},
         3,
         2,
         height,
         {between({1, -1}, {2, 2})}},
        {"strip_over_the_seam", tube, {panel(-1, 1, 1, 1.012)}, 0.024, 2},
        {"sliver_at_the_seam", tube, {panel(0, 0.003, 0, 3)}, 0.009},
        {"window_over_the_seam", tube, {panel(0, two_pi, 0, 3), panel(-1, 1, 1, 2)}, 6 * pi - 2, 3},
        {"window_at_the_seam",
         tube,
         {panel(0, two_pi, 0, 3), panel(-1, 0, 1, 2)},
         6 * pi - 1,
         2,
         height,
         {between({0, 0}, {3, two_pi}), between({1, two_pi - 1}, {2, two_pi})}},
        {"window_named_as_outer", tube, {panel(1, 2, 1, 2), panel(0, two_pi, 0, 3)}, 6 * pi - 1, 2},
    };
}

// Of the cone of radius 3 and height 4.
std::vector<face_case> cone_cases() {
    const nsurf_body tip = cone(3, 4);
    return {
        {"cone", tip, {wedge(0, two_pi)}, 15 * pi, 1, height, {between({0, 0}, {4, two_pi})}},
        {"cone_by_its_rim", tip, {{parallel(1.5, 2)}}, 15 * pi / 4},
        {"wedge_after_the_seam", tip, {wedge(0, 2)}, 15, 1, height, {between({0, 0}, {4, 2})}},
        {"wedge_before_the_seam", tip, {wedge(-2, 0)}, 15},
        {"wedge_over_the_seam", tip, {wedge(-1, 1)}, 15, 0, height, {between({0, -1}, {4, 1})}},
    };
}

// Of the sphere of radius 2.
std::vector<face_case> sphere_cases() {
    const nsurf_body ball = sphere(2);
    const curves whole_ball = {pole_to_pole(0), pole_to_pole(0)};
    return {
        {"sphere", ball, {whole_ball}, 16 * pi},
        {"gore_before_the_seam",
         ball,
         {gore(-pi, 0)},
         4 * pi,
         1,
         height,
         {between({0, pi}, {2, two_pi})}},
        {"gore_over_the_seam", ball, {gore(-1, 2)}, 12, 0, height, {between({0, -1}, {2, 2})}},
        {"gore_by_one_arc_over_the_pole",
         ball,
         {{parallel(2, 0, 1, 1 + pi), meridian(1, 0, 2, 0, pi)}},
         4 * pi},
        {"lune",
         ball,
         {{pole_to_pole(1), pole_to_pole(3)}},
         16,
         1,
         height,
         {between({-2, 1}, {2, 3})}},
        {"half_by_a_circle_over_both_poles",
         ball,
         {{meridian(1, 0, 2, 0.3, 0.3 + two_pi)}},
         8 * pi},
        {"half_by_a_circle_along_the_seam", ball, {{meridian(0, 0, 2, 0.3, 0.3 + two_pi)}}, 8 * pi},
        {"spot_over_the_seam", ball, {{spot({1, 0.1, 0.2}, 0.5)}}, spot_area(0.5), 2},
        {"spot_that_grazes_the_pole", ball, {{spot({0, std::tan(0.51), 1}, 0.5)}}, spot_area(0.5)},
        {"sphere_of_holes_alone",
         ball,
         {{spot({0, 1, 0}, 0.5)}, {spot({0, -1, 0.3}, 0.4)}},
         16 * pi - spot_area(0.5) - spot_area(0.4),
         2},
        {"window_reached_by_slits_from_both_poles",
         ball,
         {{spot({0, -1, 0.3}, 0.4)}, window_by_slits(1, -0.3, 0.6)},
         16 * pi - spot_area(0.4) - 4 * (std::sin(0.6) + std::sin(0.3)),
         0},
    };
}

// Of the torus with the radii 3 and 1.
std::vector<face_case> torus_cases() {
    const nsurf_body ring = torus(3, 1);
    return {
        {"torus",
         ring,
         {bend(0, two_pi, 0, two_pi)},
         12 * pi * pi,
         1,
         around_tube,
         {between({0, 0}, {two_pi, two_pi})}},
        {"pipe_bend",
         ring,
         {bend(-2, 0, 0, two_pi)},
         12 * pi,
         1,
         around_tube,
         {between({0, two_pi - 2}, {two_pi, two_pi})}},
        {"fillet_below_the_seam",
         ring,
         {bend(0, two_pi, -1, 0)},
         bend_area(two_pi, -1, 0),
         1,
         around_tube,
         {between({two_pi - 1, 0}, {two_pi, two_pi})}},
        {"patch_over_both_seams", ring, {bend(-1, 1, -1, 2)}, bend_area(2, -1, 2), 4},
    };
}

// A surface of revolution whose profile is an arc of a circle from the axis back to it: a sphere
// where the circle's centre is on the axis, and the outer part of a torus that meets its axis where
// the centre lies away from it. The angle along the circle runs from `south` to `north`.
struct pole_to_pole_shape {
    const char* name;
    double centre;
    double radius;
    profile_measure angle_along;

    double north() const { return std::acos(-centre / radius); }
    double south() const { return -north(); }
    db_arc profile() const {
        return {{centre, 0, 0},
                {0, -1, 0},
                {std::cos(south()), 0, std::sin(south())},
                north() - south(),
                radius};
    }
    db_arc ring(double along, double from, double to) const {
        return parallel(centre + radius * std::cos(along), radius * std::sin(along), from, to);
    }
    db_arc meridian_at(double angle, double from, double to) const {
        return meridian(angle, centre, radius, from, to);
    }
    vec3 place(double along, double angle) const {
        return at(centre + radius * std::cos(along), angle, radius * std::sin(along));
    }
    // Of the band between two angles along the profile, over a sweep about the axis.
    double area(double sweep, double from, double to) const {
        return sweep * radius * (centre * (to - from) + radius * (std::sin(to) - std::sin(from)));
    }
    double whole() const { return area(two_pi, south(), north()); }
};

double latitude(const vec3& point) { return std::atan2(point.z, std::hypot(point.x, point.y)); }
double along_apple(const vec3& point) {  // of the shape below whose centre lies 1 from the axis
    return std::atan2(point.z, std::hypot(point.x, point.y) - 1);
}

// Faces whose boundaries go along the seam and over the poles, with a notch, a hole or a slot that
// crosses the seam, beside a pole or over it. A notch is reached from both poles: up one side of
// the seam, over the pole, down the other side, into the notch, on to the other pole and back.
class pole_to_pole_faces {
public:
    explicit pole_to_pole_faces(const pole_to_pole_shape& shape)
        : shape_(shape), s_(shape.south()), n_(shape.north()) {}

    std::vector<face_case> all() const {
        const double n = n_;
        std::vector<face_case> cases = {
            notched("notch_over_the_seam", {-0.3, 0.6}, {-0.3, 0.6}, -0.4, 0.5),
            notched("notch_over_the_seam_beside_the_pole", {n - 0.5, n - 0.1}, {n - 0.5, n - 0.1},
                    -0.4, 0.5),
            notched("notch_over_the_seam_unevenly", {-0.5, 0.4}, {-0.2, 0.7}, -0.4, 0.5),
            over_the_pole("notch_over_the_seam_and_the_pole", 0.6, -0.4, 0.5),
            holed("hole_over_the_seam_beside_the_pole", {n - 0.5, n - 0.1}, -0.4, 0.5),
            holed("hole_over_the_pole", {n - 0.5, n}, 0, two_pi),
            notched("slot_over_the_seam", {0.2, 0.23}, {0.2, 0.23}, -0.8, 0.8),
            over_the_pole("slot_over_the_seam_and_the_pole", n - 0.6, -0.03, 0.03),
        };
        for (face_case& face : cases) face.name = std::string(shape_.name) + "_" + face.name;
        return cases;
    }

private:
    db_arc seam(double from, double to) const { return shape_.meridian_at(0, from, to); }

    // Between two angles along the profile on each side of the seam: `west` from `before` to the
    // seam, `east` from there to `after`.
    face_case notched(const char* name, interval west, interval east, double before,
                      double after) const {
        const double s = s_;
        const double n = n_;
        const interval both{std::max(west.lo, east.lo), std::min(west.hi, east.hi)};
        return {name,
                revolved(shape_.profile()),
                {{seam(east.hi, n), seam(n, west.hi), shape_.ring(west.hi, before, 0),
                  shape_.meridian_at(before, west.lo, west.hi), shape_.ring(west.lo, before, 0),
                  seam(west.lo, s), seam(s, east.lo), shape_.ring(east.lo, 0, after),
                  shape_.meridian_at(after, east.lo, east.hi), shape_.ring(east.hi, 0, after)}},
                shape_.whole() - shape_.area(-before, west.lo, west.hi) -
                    shape_.area(after, east.lo, east.hi),
                1,
                shape_.angle_along,
                {{{s, 0},
                  {east.lo, 0},
                  {east.lo, after},
                  {east.hi, after},
                  {east.hi, 0},
                  {n, 0},
                  {n, two_pi},
                  {west.hi, two_pi},
                  {west.hi, two_pi + before},
                  {west.lo, two_pi + before},
                  {west.lo, two_pi},
                  {s, two_pi}}},
                {shape_.place(0, pi), shape_.place(both.at(0.5), pi / 2),
                 shape_.place(std::max(west.hi, east.hi) + 0.05, 0.1),
                 shape_.place(std::min(west.lo, east.lo) - 0.05, -0.1)},
                {shape_.place(east.at(0.5), 0.1), shape_.place(west.at(0.5), -0.1)}};
    }

    // Down to `low` from the pole at the end, from `before` to `after` about the axis.
    face_case over_the_pole(const char* name, double low, double before, double after) const {
        const double s = s_;
        const double n = n_;
        return {
            name,
            revolved(shape_.profile()),
            {{seam(s, low), shape_.ring(low, 0, after), shape_.meridian_at(after, low, n),
              shape_.meridian_at(before, n, low), shape_.ring(low, before, 0), seam(low, s)}},
            shape_.whole() - shape_.area(after - before, low, n),
            1,
            shape_.angle_along,
            {{{s, 0},
              {low, 0},
              {low, after},
              {n, after},
              {n, two_pi + before},
              {low, two_pi + before},
              {low, two_pi},
              {s, two_pi}}},
            {shape_.place(0, pi), shape_.place((low + n) / 2, pi), shape_.place(low - 0.05, 0.1)},
            {shape_.place((low + n) / 2, 0.02), shape_.place((low + n) / 2, -0.02)}};
    }

    // In a face that is all of the surface, by the seam from pole to pole. A hole that goes right
    // around the pole is bounded by a ring, which leaves the pole inside it by running eastwards.
    face_case holed(const char* name, interval along, double before, double after) const {
        const bool to_pole = along.hi >= n_;
        face_case face{
            name,
            revolved(shape_.profile()),
            {{seam(s_, n_), seam(s_, n_)},
             to_pole ? curves{shape_.ring(along.lo, 0, two_pi)}
                     : curves{shape_.ring(along.lo, before, after),
                              shape_.meridian_at(after, along.lo, along.hi),
                              shape_.ring(along.hi, before, after),
                              shape_.meridian_at(before, along.lo, along.hi)}},
            shape_.whole() - shape_.area(after - before, along.lo, along.hi),
            to_pole ? 2U : 3U,
            shape_.angle_along,
            {between({s_, 0}, {n_, two_pi}), between({along.lo, before}, {along.hi, after})},
            {shape_.place(0, pi), shape_.place(along.lo - 0.05, 0.1)},
            {shape_.place(along.at(0.5), to_pole ? pi : 0.1)}};
        face.runs_as_it_bounds = to_pole;
        return face;
    }

    const pole_to_pole_shape& shape_;
    double s_;
    double n_;
};

// The same surface with u and v changing places.
nsurf_body transposed(const nsurf_body& surface) {
    nsurf_body t = surface;
    db_nsurf& h = t.head;
    std::swap(h.orderu, h.orderv);
    std::swap(h.nptsu, h.nptsv);
    std::swap(h.startu, h.startv);
    std::swap(h.endu, h.endv);
    std::swap(h.mu, h.mv);
    std::swap(t.uknots, t.vknots);
    for (std::size_t u = 0; u < h.nptsv; ++u) {
        for (std::size_t v = 0; v < h.nptsu; ++v) {
            t.points[u * h.nptsu + v] = surface.points[v * h.nptsv + u];
            t.weights[u * h.nptsu + v] = surface.weights[v * h.nptsv + u];
        }
    }
    return t;
}

// Each also as a surface of revolution, and as a B-spline surface whose first parameter goes about
// the axis (in space alone).
std::vector<face_case> pole_to_pole_cases() {
    std::vector<face_case> all;
    for (const pole_to_pole_shape& shape :
         {pole_to_pole_shape{"sphere", 0, 2, latitude}, {"apple", 1, 2, along_apple}}) {
        for (face_case& face : pole_to_pole_faces(shape).all()) {
            face_case revolution = face;
            revolution.name += "_revolved";
            revolution.generatrix = shape.profile();
            face_case across = face;
            across.name += "_around_u";
            across.surface = transposed(face.surface);
            across.in_parameters.clear();
            across.turned_over = true;
            all.push_back(std::move(face));
            all.push_back(std::move(revolution));
            all.push_back(std::move(across));
        }
    }
    return all;
}

// The same surface twice round in v, with its limits on a turn that starts a share of one in.
nsurf_body twice_round(const nsurf_body& once, double start) {
    nsurf_body twice = once;
    db_nsurf& h = twice.head;
    const double turn = once.vknots.back() - once.vknots.front();
    twice.vknots.pop_back();
    for (std::size_t i = h.orderv; i < once.vknots.size(); ++i) {
        twice.vknots.push_back(once.vknots[i] + turn);
    }
    twice.points.insert(twice.points.end(), once.points.begin() + h.nptsu, once.points.end());
    twice.weights.insert(twice.weights.end(), once.weights.begin() + h.nptsu, once.weights.end());
    h.nptsv = static_cast<std::uint16_t>(2 * h.nptsv - 1);
    h.startv = once.vknots.front() + start * turn;
    h.endv = h.startv + turn;
    return twice;
}

// Faces over the poles on a sphere whose seam is not where their boundaries go over the poles and
// back: there the two runs are one line on the surface, a slit with the face on both sides.
std::vector<face_case> off_the_seam_cases() {
    const pole_to_pole_shape ball{"sphere", 0, 2, latitude};
    std::vector<face_case> all;
    for (face_case& face : pole_to_pole_faces(ball).all()) {
        if (face.name == "sphere_notch_over_the_seam") {  // where the seam is, but at a knot
            face_case at_knot = face;
            at_knot.name += "_of_a_surface_twice_round";
            at_knot.surface = twice_round(face.surface, 1);
            all.push_back(std::move(at_knot));
        }
        // Only along the seam does a slit that goes back part of the way, or a boundary that is
        // nothing but a slit, show that the face lies on both its sides.
        if (face.name.find("hole") != std::string::npos) {
            continue;
        }
        face.name += "_off_the_seam";
        face.surface = twice_round(face.surface, 0.5);
        face.in_parameters.clear();
        all.push_back(std::move(face));
    }
    // A slit from the pole into a cap.
    const double a = 0.4;
    const double n = ball.north();
    all.push_back({"cap_slit_from_its_pole",
                   sphere(2),
                   {{db_arc{{0, 0, 2 * std::sin(a)}, {0, 0, 1}, radial(1), two_pi, 2 * std::cos(a)},
                     ball.meridian_at(1, a, n), ball.meridian_at(1, n, a)}},
                   ball.area(two_pi, a, n),
                   1,
                   latitude,
                   {},
                   {ball.place(a + 0.3, 4), ball.place(a + 0.3, 1.05), ball.place(a + 0.3, 0.95)},
                   {ball.place(a - 0.3, 4), ball.place(a - 0.3, 1.05)}});
    return all;
}

std::vector<face_case> face_cases() {
    std::vector<face_case> all;
    for (auto* cases : {cylinder_cases, cone_cases, sphere_cases, torus_cases, pole_to_pole_cases,
                        off_the_seam_cases}) {
        std::ranges::move(cases(), std::back_inserter(all));
    }
    return all;
}

// The parameter in a range at which a measure that grows along it reaches a value.
template <typename Measure>
double parameter_where(interval range, double value, Measure measure) {
    for (int i = 0; i < 60; ++i) {
        const double middle = range.at(0.5);
        (measure(middle) < value ? range.lo : range.hi) = middle;
    }
    return range.at(0.5);
}

// u follows the profile and v the angle about the axis, both found on the surface itself; or on a
// surface of revolution, u is the generatrix's own parameter and v the angle, which a mirror turns
// the other way.
vec2 parameters_of(const face_case& face, vec2 corner, bool mirrored) {
    if (face.generatrix) {
        const curve_handle curve =
            curve_handle::open(to_nurb_curve(*face.generatrix).value()).value();
        const double u = parameter_where(curve.range(), corner.u,
                                         [&](double at) { return face.profile(curve.eval(at).p); });
        return {u, mirrored ? two_pi - corner.v : corner.v};
    }
    const iges::surface_handle surface = opened(face.surface);
    const uv_range& range = surface.range();
    const double u = parameter_where(range.u, corner.u, [&](double at) {
        return face.profile(surface.point({at, range.v.at(0.5)}));
    });
    const double turns = std::floor(corner.v / two_pi);
    const double v = turns * range.v.length() +
                     parameter_where(range.v, corner.v - turns * two_pi, [&](double at) {
                         const vec3 p = surface.point({range.u.at(0.5), at});
                         const double angle = std::atan2(p.y, p.x);
                         return angle < 0 ? angle + two_pi : angle;
                     });
    return {u, v};
}

// How a sender might state the same face otherwise. Variant 0 changes nothing.
class sender {
public:
    explicit sender(unsigned variant) : variant_(variant), random_(variant) {
        if (variant == 0) return;
        const view_record frame =
            make_frame(direction(), direction(), cfg_settings{}.calc()).value();
        scale_ = variant % 3 == 0 ? 20 : 1;
        mirrored_ = variant % 4 == 2;
        const de_matrix mirror = {{{{mirrored_ ? -1.0 : 1.0, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {}};
        place_ = mat_mul(mat_mul(mirror, mat_scaling(scale_)), {frame.matrix, 30 * direction()});
    }

    double scale() const { return scale_; }
    std::string settings(const face_case& face) const {
        return std::string(variant_ % 4 == 3 ? "FixDegenerateSurf 0" : "") +
               (face.generatrix ? "\nRevTabcylUV 1" : "");
    }
    vec3 place(const vec3& point) const { return xform_point(point, place_); }

    // With a preference, each boundary is also given in the parameters; without curves in space, in
    // those alone.
    iges_model write(const face_case& face, std::optional<int> preference = std::nullopt,
                     bool in_space = true) {
        iges_model model;
        const int base = face.generatrix ? add_revolution(model, *face.generatrix)
                                         : add_surface(model, placed(face.surface));
        std::vector<int> boundaries;
        for (std::size_t i = 0; i < face.boundaries.size(); ++i) {
            int xyz = 0;
            if (in_space) {
                std::vector<int> members;
                for (const db_body& curve : face.boundaries[i])
                    members.push_back(add_curve(model, restate(curve, face)));
                if (variant_ != 0) std::ranges::shuffle(members, random_);
                xyz = add_composite(model, members);
            }
            const int uv = preference ? add_sides(model, face, face.in_parameters.at(i)) : 0;
            boundaries.push_back(add_boundary(model, uv, xyz, preference.value_or(0)));
        }
        add_face(model, base, boundaries.front(), {boundaries.begin() + 1, boundaries.end()});
        return model;
    }

private:
    nsurf_body placed(nsurf_body surface) const {
        xform_points(surface.points, place_);
        return surface;
    }

    // About the z axis, through a full turn.
    int add_revolution(iges_model& model, const db_body& generatrix) const {
        ncurve_body curve = to_nurb_curve(generatrix).value();
        xform_points(curve.points, place_);
        const int axis =
            model.add(110, params(place({0, 0, 0}), place({0, 0, 1})), {.status = subordinate});
        return model.add(120, params(axis, add_curve(model, curve), 0.0, two_pi),
                         {.status = subordinate});
    }

    // The sides of a polygon in the parameters, as lines.
    int add_sides(iges_model& model, const face_case& face, const rectangle_corners& corners) {
        std::vector<int> sides;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            vec2 from = parameters_of(face, corners[i], mirrored_);
            vec2 to = parameters_of(face, corners[(i + 1) % corners.size()], mirrored_);
            if (random_() % 2 == 0) std::swap(from, to);
            sides.push_back(add_curve(model, db_line{{from.u, from.v, 0}, {to.u, to.v, 0}}));
        }
        std::ranges::shuffle(sides, random_);
        return add_composite(model, sides);
    }

    vec3 direction() {
        std::normal_distribution normal;
        return vec_normalize({normal(random_), normal(random_), normal(random_)}, 0);
    }

    // Where the way matters, it is kept in the parameters, which run the other way about the axis
    // of a surface of revolution that is mirrored, and of a surface that is turned over.
    ncurve_body restate(const db_body& curve, const face_case& face) {
        ncurve_body nurb = to_nurb_curve(curve).value();
        xform_points(nurb.points, place_);
        const bool reversed = face.runs_as_it_bounds
                                  ? (mirrored_ && face.generatrix) != face.turned_over
                                  : variant_ != 0 && random_() % 2 == 0;
        if (reversed) reverse_nurb_curve(nurb);
        if (variant_ % 2 == 1) {
            for (vec3& point : nurb.points) point += 2 * project_tol * direction();
        }
        return nurb;
    }

    unsigned variant_;
    std::mt19937 random_;
    double scale_ = 1;
    bool mirrored_ = false;
    de_matrix place_;
};

void expect_holds_its_places(const judged_face& found, const face_case& face, const sender& other) {
    for (const vec3& place : face.in_face) EXPECT_TRUE(found.holds(other.place(place))) << place;
    for (const vec3& place : face.off_face) EXPECT_FALSE(found.holds(other.place(place))) << place;
}

class Faces : public testing::TestWithParam<face_case> {};

TEST_P(Faces, HaveTheirAreaAndClosedLoops) {
    constexpr unsigned variants = 4;
    const face_case& face = GetParam();
    for (unsigned variant = 0; variant < variants; ++variant) {
        SCOPED_TRACE(variant);
        sender other(variant);
        const iges_model model = other.write(face);
        const loaded result = load_iges(model, {}, other.settings(face));
        const auto found = judge_faces(result.dsn, 5 * project_tol);
        const double area = face.area * other.scale() * other.scale();
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(result.counted(144), std::pair(1, 0));
        EXPECT_NEAR(found[0].area, area, 0.001 * area + 10 * project_tol * other.scale());
        if (face.loops != 0) {
            EXPECT_EQ(found[0].loops, face.loops);
        }
        expect_holds_its_places(found[0], face, other);
    }
}

INSTANTIATE_TEST_SUITE_P(, Faces, testing::ValuesIn(face_cases()),
                         testing::PrintToStringParamName());

class FacesInParameters : public testing::TestWithParam<face_case> {};

// Each TrimOption with each preference in turn, and then the parameters alone, where no curve in
// space can stand in for them.
TEST_P(FacesInParameters, HaveTheirAreaByEveryTrimOption) {
    constexpr int uv_alone = 6;
    const face_case& face = GetParam();
    for (int option = 0; option <= uv_alone; ++option) {
        SCOPED_TRACE(option);
        sender other(static_cast<unsigned>(option) + 1);
        const iges_model model = other.write(face, option % 3, option != uv_alone);
        const std::string settings =
            other.settings(face) + "\nTrimOption " + params(option == uv_alone ? 3 : option);
        const loaded result = load_iges(model, {}, settings);
        const auto found = judge_faces(result.dsn, 5 * project_tol);
        const double area = face.area * other.scale() * other.scale();
        ASSERT_EQ(found.size(), 1U) << result.out;
        EXPECT_EQ(result.counted(144), std::pair(1, 0));
        EXPECT_NEAR(found[0].area, area, 0.001 * area + 10 * project_tol * other.scale());
        if (face.loops != 0) {
            EXPECT_EQ(found[0].loops, face.loops);
        }
        expect_holds_its_places(found[0], face, other);
    }
}

std::vector<face_case> faces_in_parameters() {
    std::vector<face_case> chosen;
    std::ranges::copy_if(face_cases(), std::back_inserter(chosen),
                         [](const face_case& face) { return !face.in_parameters.empty(); });
    return chosen;
}

// Going twice around, a boundary encloses no side of the surface that a face could keep.
TEST(FacesOfNoSide, AreDiscardedWithAMessage) {
    for (const nsurf_body& surface : {sphere(2), cylinder(2, 3)}) {
        iges_model model;
        const int base = add_surface(model, surface);
        std::vector<int> halves(4);
        for (int i = 0; i < 4; ++i) {
            halves[i] = add_curve(model, parallel(2, 0, i * pi, (i + 1) * pi));
        }
        add_face(model, base, add_boundary(model, 0, add_composite(model, halves)));
        const loaded result = load_iges(model);
        EXPECT_EQ(result.counted(144), std::pair(0, 1));
        EXPECT_THAT(result.out, HasSubstr("Can't close the trim boundaries.\n")) << result.err;
        EXPECT_THAT(result.dsn.all<composite_body>(), IsEmpty());
    }
}

// Rings about the axis and about the tube of a torus cross; no band lies between them.
TEST(FacesOfNoSide, AreDiscardedWithAMessageWhereTheirRingsCross) {
    iges_model model;
    const int base = add_surface(model, torus(3, 1));
    const int about_axis = add_curve(model, parallel(3.5, std::sin(pi / 3)));
    const int about_tube = add_curve(model, meridian(1, 3, 1, 0, two_pi));
    add_face(model, base, add_boundary(model, 0, about_axis), {add_boundary(model, 0, about_tube)});
    const loaded result = load_iges(model);
    EXPECT_EQ(result.counted(144), std::pair(0, 1));
    EXPECT_THAT(result.out, HasSubstr("Can't close the trim boundaries.\n")) << result.err;
    EXPECT_THAT(result.dsn.all<composite_body>(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(, FacesInParameters, testing::ValuesIn(faces_in_parameters()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace quintor::test
