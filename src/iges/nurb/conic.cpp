#include "iges/nurb/conic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "iges/nurb/arcs.h"

// The tests for the kind of conic compare like with like, so that neither its size nor a common
// factor of its coefficients has a say.

namespace quintor::iges {
namespace {

// Ends of an ellipse that are less than this angle apart coincide.
constexpr double closed_ellipse_angle = 1e-5;

// With rounded coefficients, a parabola at an angle is an ellipse or a hyperbola: one whose lesser
// square term is small beside the other, and whose centre is much farther away than the arc.
struct parabola_likeness {
    double term_ratio;
    double center_ratio;
};

// The first is written as a parabola. The second keeps its shape, but its arc is the one round the
// near tip of the ellipse, whichever way that runs.
constexpr parabola_likeness true_parabola{1e-5, 1e4};
constexpr parabola_likeness rough_parabola{1e-4, 4};

// An arc whose tangent turns by less than this angle may be flatter than its ends are accurate.
constexpr double flat_arc_angle = 1e-2;

// A sum that is this small beside its terms is zero but for rounding.
constexpr double cancellation_ratio = 1e-14;

double cross_xy(const vec3& a, const vec3& b) { return a.x * b.y - a.y * b.x; }

// Coordinates in which a conic has a simpler equation, and the way back from them.
struct conic_frame {
    conic_arc conic;
    vec3 origin;
    vec3 x{1, 0, 0};
    vec3 y{0, 1, 0};

    vec3 to_plane(const vec3& p) const { return origin + p.x * x + p.y * y + vec3{0, 0, p.z}; }

    // Turns the axes onto those of the conic, by 45 degrees at most; b becomes 0.
    void align() {
        if (conic.b == 0) return;
        const conic_arc k = conic;
        const double angle = k.a == k.c ? pi / 4 : std::atan(k.b / (k.a - k.c)) / 2;
        const double cos = std::cos(angle);
        const double sin = std::sin(angle);
        x = {cos, sin, 0};
        y = {-sin, cos, 0};
        conic = {k.a * cos * cos + k.b * cos * sin + k.c * sin * sin,
                 0,
                 k.a * sin * sin - k.b * cos * sin + k.c * cos * cos,
                 k.d * cos + k.e * sin,
                 k.e * cos - k.d * sin,
                 k.f,
                 {vec_dot(k.start, x), vec_dot(k.start, y), k.start.z},
                 {vec_dot(k.end, x), vec_dot(k.end, y), k.end.z}};
    }

    void exchange_axes() {
        std::swap(x, y);
        std::swap(conic.a, conic.c);
        std::swap(conic.d, conic.e);
        std::swap(conic.start.x, conic.start.y);
        std::swap(conic.end.x, conic.end.y);
    }

    // Moves the origin of an aligned frame to the centre; d and e become 0.
    void center() {
        const vec3 to{-conic.d / (2 * conic.a), -conic.e / (2 * conic.c), 0};
        const double f = conic.f + (conic.d * to.x + conic.e * to.y) / 2;
        const double terms = std::abs(conic.d * to.x) + std::abs(conic.e * to.y);
        conic.f = std::abs(f) > cancellation_ratio * terms ? f : 0;
        conic.d = conic.e = 0;
        origin = to_plane(to);
        conic.start -= to;
        conic.end -= to;
    }
};

// Whether the x^2 term of an aligned conic is absent, or only an error of rounding.
bool lacks_x_squared(const conic_arc& k, parabola_likeness likeness) {
    const double reach = std::max(std::hypot(k.start.x, k.start.y), std::hypot(k.end.x, k.end.y));
    return std::abs(k.a) <= likeness.term_ratio * std::abs(k.c) &&
           2 * std::abs(k.a) * reach * likeness.center_ratio <= std::abs(k.d);
}

struct arc_end {
    vec3 p;
    vec3 tangent;  // in the direction of travel
};

// The middle control point of the one segment between two ends: where their tangents meet, with
// the weight that takes the curve through the shoulder, a point about halfway along it.
std::optional<weighted_point> conic_middle_point(const arc_end& from, const arc_end& to,
                                                 const vec3& shoulder) {
    const vec3 chord = to.p - from.p;
    const double turn = cross_xy(from.tangent, to.tangent);
    if (turn * cross_xy(chord, to.tangent) > 0 && turn * cross_xy(from.tangent, chord) > 0) {
        const vec3 middle = from.p + cross_xy(chord, to.tangent) / turn * from.tangent;
        const double area = cross_xy(middle - from.p, chord);
        const double b0 = cross_xy(middle - shoulder, to.p - shoulder) / area;
        const double b1 = cross_xy(from.p - shoulder, middle - shoulder) / area;
        const double bm = 1 - b0 - b1;
        if (b0 > 0 && b1 > 0 && bm > 0) return {{middle, bm / (2 * std::sqrt(b0 * b1))}};
    }
    if (std::abs(turn) > flat_arc_angle * vec_dot(from.tangent, to.tangent)) return std::nullopt;
    return {{2 * shoulder - (from.p + to.p) / 2, 1}};
}

// A conic that is a graph over y, at one y.
struct graph_point {
    double x = 0;
    double slope = 0;      // dx/dy
    double parameter = 0;  // grows with y
};

// An end that misses the conic would bend the whole arc away from it.
vec3 settled_end(const vec3& p, const auto& graph, double tolerance) {
    const graph_point beside = graph(p.y);
    const double stretch = std::hypot(1, beside.slope);
    const double distance = (p.x - beside.x) / stretch;
    if (std::abs(distance) <= tolerance) return p;
    const double y = p.y + distance * beside.slope / stretch;
    return {graph(y).x, y, p.z};
}

std::optional<ncurve_body> open_arc(const conic_arc& k, const auto& graph, double tolerance) {
    const vec3 start = settled_end(k.start, graph, tolerance);
    const vec3 end = settled_end(k.end, graph, tolerance);
    const double sense = start.y > end.y ? -1 : 1;
    const knot_range range{sense * graph(start.y).parameter, sense * graph(end.y).parameter};
    if (!(range.end - range.start >= zero_tol)) return std::nullopt;

    const auto end_at = [&](const vec3& p) {
        return arc_end{p, sense * vec3{graph(p.y).slope, 1, 0}};
    };
    const double halfway = (start.y + end.y) / 2;
    const auto middle =
        conic_middle_point(end_at(start), end_at(end), {graph(halfway).x, halfway, start.z});
    if (!middle) return std::nullopt;
    return quadratic_chain(std::array{weighted_point{start}, *middle, weighted_point{end}}, range);
}

// c y^2 + d x + e y + f = 0
std::optional<ncurve_body> parabola(const conic_arc& k, double tolerance) {
    if (k.c == 0 || k.d == 0) return std::nullopt;
    const auto graph = [&](double y) {
        return graph_point{-((k.c * y + k.e) * y + k.f) / k.d, -(2 * k.c * y + k.e) / k.d,
                           y + k.e / (2 * k.c)};
    };
    auto curve = open_arc(k, graph, tolerance);
    if (!curve) return std::nullopt;
    return make_ncurve(std::move(curve->knots), std::move(curve->points));
}

// (x/p)^2 - (y/q)^2 = 1
std::optional<ncurve_body> hyperbola(const conic_arc& k, double tolerance) {
    if (k.start.x * k.end.x <= 0) return std::nullopt;
    const double p = std::copysign(std::sqrt(-k.f / k.a), k.start.x);
    const double q = std::sqrt(k.f / k.c);
    const auto graph = [&](double y) {
        const double secant = std::hypot(1, y / q);
        return graph_point{p * secant, p * y / (q * q * secant), std::atan(y / q)};
    };
    return open_arc(k, graph, tolerance);
}

// (x/p)^2 + (y/q)^2 = 1
std::optional<ncurve_body> ellipse(const conic_arc& k) {
    const double p = std::sqrt(-k.f / k.a);
    const double q = std::sqrt(-k.f / k.c);
    const double t0 = std::atan2(k.start.y / q, k.start.x / p);
    double t1 = std::atan2(k.end.y / q, k.end.x / p);
    if (t1 <= t0) t1 += two_pi;
    if (t1 - t0 < closed_ellipse_angle) t1 = t0 + two_pi;
    if (!std::isfinite(t1 - t0)) return std::nullopt;
    auto points = arc_control_points({{p, 0, k.start.z}}, {{}, {0, 0, 1}}, t0, t1);
    for (weighted_point& point : points) point.p.y *= q / p;
    return quadratic_chain(points, {t0, t1});
}

// The same near one end of the x axis.
std::optional<ncurve_body> ellipse_tip(const conic_arc& k, double tolerance) {
    const double p = std::copysign(std::sqrt(-k.f / k.a), k.start.x);
    const double q = std::sqrt(-k.f / k.c);
    const auto graph = [&](double y) {
        const double cosine = std::sqrt(1 - (y / q) * (y / q));
        return graph_point{p * cosine, -p * y / (q * q * cosine), std::asin(y / q)};
    };
    return open_arc(k, graph, tolerance);
}

// The curve in the frame, which is moved to suit the kind of conic.
std::optional<ncurve_body> arc_in_frame(conic_frame& frame, double tolerance) {
    const conic_arc& k = frame.conic;  // as each move of the frame leaves it
    const bool turned = k.b != 0;
    frame.align();
    const bool long_in_y = std::abs(k.c) < std::abs(k.a);
    if (long_in_y) frame.exchange_axes();
    if (lacks_x_squared(k, true_parabola)) return parabola(k, tolerance);
    const bool open = turned && lacks_x_squared(k, rough_parabola);
    if (long_in_y && !open) frame.exchange_axes();

    frame.center();
    const bool meets_x_axis = k.f / k.a < 0;
    const bool meets_y_axis = k.f / k.c < 0;
    if (meets_x_axis && meets_y_axis) return open ? ellipse_tip(k, tolerance) : ellipse(k);
    if (!meets_x_axis && !meets_y_axis) return std::nullopt;
    if (meets_y_axis) frame.exchange_axes();
    return hyperbola(k, tolerance);
}

}  // namespace

std::optional<ncurve_body> conic_to_nurb(const conic_arc& conic, double tolerance) {
    conic_frame frame{conic};
    auto curve = arc_in_frame(frame, tolerance);
    if (!curve) return std::nullopt;
    for (vec3& point : curve->points) point = frame.to_plane(point);
    return curve;
}

}  // namespace quintor::iges
