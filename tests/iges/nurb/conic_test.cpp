/*
 * Converts conic arcs, given by the equation a x^2 + b x y + c y^2 + d x + e y + f = 0 and two end
 * points, to NURB curves and checks that they stay on the conic. A placement moves both the
 * equation and the ends of a simple conic; the resulting curve is brought back with undo and
 * compared in the simple position. Further tests cover equations and ends blurred by rounding, and
 * input that describes no single arc.
 */
#include "iges/nurb/conic.h"

#include "reference.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

constexpr double tolerance = 0.001;

// Scaled, turned and moved, with a common factor in the equation.
struct placement {
    double size = 1;
    double angle = 0;
    vec3 origin;
    double factor = 1;

    vec3 operator()(const vec3& p) const {
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        return size * (origin + vec3{c * p.x - s * p.y, s * p.x + c * p.y, p.z});
    }
    // The point is divided by the size before the origin is taken off, since the forward step
    // scales the origin as well. The inner placement has no origin and so turns about zero.
    vec3 undo(const vec3& p) const { return placement{1, -angle}(p / size - origin); }

    // The coefficients follow from six values of the equation.
    conic_arc operator()(const conic_arc& k) const {
        // The term k.b is not read, so a conic passed in must have b = 0. The turn itself produces
        // the mixed term of the result.
        const auto f = [&](double x, double y) {
            const vec3 p = undo({x * size, y * size, 0});
            return factor * (k.a * p.x * p.x + k.c * p.y * p.y + k.d * p.x + k.e * p.y + k.f);
        };
        // Sampling at a distance of size keeps the six values alike in magnitude at any scale. For
        // 4 x^2 + 9 y^2 = 36 at size 100 and factor -1/36, f(0, 0) is 1 and f(1, 0) is 8/9, so a
        // becomes -1/90000, which fits a half axis of 300.
        const double area = size * size;
        return {((f(1, 0) + f(-1, 0)) / 2 - f(0, 0)) / area,
                (f(1, 1) - f(1, 0) - f(0, 1) + f(0, 0)) / area,
                ((f(0, 1) + f(0, -1)) / 2 - f(0, 0)) / area,
                (f(1, 0) - f(-1, 0)) / 2 / size,
                (f(0, 1) - f(0, -1)) / 2 / size,
                f(0, 0),
                (*this)(k.start),
                (*this)(k.end)};
    }
};

TEST(Conic, EveryKindIsExactAtAnySizeAndPosition) {
    const double r = std::sqrt(2);
    struct example {
        conic_arc conic;
        vec3 halfway;
    };
    // An ellipse runs counter-clockwise, and equal ends mean a full turn. From (3, 0) to (0, -2)
    // is three quarters of a turn, with its middle at 135 degrees. On a hyperbola the middle
    // halves the hyperbolic angle; on a parabola it halves the coordinate across the axis, as x =
    // (4 - 2) / 2 = 1.
    const example examples[] = {{{4, 0, 9, 0, 0, -36, {3, 0, 7}, {3, 0, 7}}, {-3, 0, 7}},
                                {{4, 0, 9, 0, 0, -36, {3, 0, 0}, {0, -2, 0}}, {-3 / r, 2 / r, 0}},
                                {{1, 0, 1, 0, 0, -1, {0, -1, 0}, {0, 1, 0}}, {1, 0, 0}},
                                {{1, 0, -4, 0, 0, -4, {-2 * r, 1, 0}, {-2 * r, -1, 0}}, {-2, 0, 0}},
                                {{-1, 0, 1, 0, 0, -1, {0, 1, 0}, {2 * r, 3, 0}}, {1, r, 0}},
                                {{1, 0, 0, 0, -2, 0, {4, 8, 1}, {-2, 2, 1}}, {1, 0.5, 1}},
                                {{0, 0, 1, 4, 0, 0, {-1, -2, 0}, {-9, 6, 0}}, {-1, 2, 0}}};
    // A factor changes the coefficients but not the curve, so even a negative one must leave the
    // direction as it was.
    const placement placements[] = {{},
                                    {100, 0, {}, -1 / 36.0},
                                    {1e-4, 0, {}, 1e-9},
                                    {1, 0, {5, -3, 0}},
                                    {25.4, pi / 4, {}, 1e6},
                                    {1, 2, {-8, 2, 0}, -1}};
    for (const auto& [k, halfway] : examples) {
        for (const placement& place : placements) {
            SCOPED_TRACE(testing::Message()
                         << halfway << " at " << place.size << ' ' << place.angle);
            const ncurve_body curve = conic_to_nurb(place(k), tolerance).value();
            EXPECT_THAT(place.undo(point_along(curve, 0)), near(k.start));
            EXPECT_THAT(place.undo(point_along(curve, 0.5)), near(halfway));
            EXPECT_THAT(place.undo(point_along(curve, 1)), near(k.end));
            // A parabola is a plain quadratic curve; ellipses and hyperbolas need weights.
            EXPECT_EQ(curve.head.flag1, k.a * k.c == 0 ? 0 : DB_RATIONAL);
            for (const double share : shares) {
                const vec3 p = place.undo(point_along(curve, share));
                EXPECT_NEAR(k.a * p.x * p.x + k.c * p.y * p.y + k.d * p.x + k.e * p.y, -k.f, 1e-9);
            }
        }
    }
}

TEST(Conic, RoundingChangesNeitherTheKindNorTheWayRound) {
    const placement place{1, 0.4, {1, 2, 0}};
    for (const double error : {-1e-7, 1e-7}) {
        for (const double y : {-2.0, 2.0}) {
            // The error turns the parabola into a hyperbola or into an ellipse with a half axis of
            // 2e7. Going counter-clockwise from y = -2 would lead round the far end of that
            // ellipse, yet the arc must pass the near vertex for both signs of y.
            const conic_arc parabola{error, 0, 1, -4, 0, 0, {1, y, 0}, {1, -y, 0}};
            EXPECT_THAT(point_along(conic_to_nurb(place(parabola), tolerance).value(), 0.5),
                        near(place.origin, 1e-6));
        }
    }
    // Too rough to pass for a parabola; but half the ellipse would be 200,000 long.
    for (const double y : {-20.0, 20.0}) {
        // Solves the equation for x at y = 20, where y^2 / 4e5 is 1e-3, and takes the root near
        // the origin, about 100.
        const double x = 2e5 * (1 - std::sqrt(1 - 1e-3));
        const conic_arc long_ellipse{1e-5, 0, 1, -4, 0, 0, {x, y, 0}, {x, -y, 0}};
        EXPECT_THAT(point_along(conic_to_nurb(place(long_ellipse), tolerance).value(), 0.5),
                    near(place.origin, 1e-4));
    }
    // The branch has no points with x below 1, so the second end lies just off it, though well
    // within the tolerance.
    const conic_arc flat{1, 0, -1, 0, 0, -1, {1.00001, 0.001, 0}, {0.99999, 0.002, 0}};
    EXPECT_THAT(point_along(conic_to_nurb(flat, tolerance).value(), 0.5),
                near({1, 0.0015, 0}, 1e-5));
}

TEST(Conic, AnEndIsKeptUnlessItMissesTheConic) {
    // At x = 0.5 the conic has y = 0.2165. The end misses it by about 0.0001 and is kept to the
    // last digit; the start misses it by 0.0035, more than the tolerance, and is moved onto the
    // conic.
    const conic_arc k{16, 0, -64, 0, 0, -1, {0.5, -0.22, 0}, {0.5, 0.2166, 0}};
    const ncurve_body curve = conic_to_nurb(k, tolerance).value();
    EXPECT_EQ(curve.points.back(), k.end);
    EXPECT_THAT(curve.points.front(), near(k.start, 0.004));
    for (const double share : shares) {
        const vec3 p = point_along(curve, share);
        EXPECT_NEAR(p.x, std::sqrt(1 + 64 * p.y * p.y) / 4, 2e-4);
    }
}

TEST(Conic, RefusesWhatIsNoArc) {
    // Equal ends are a full turn on an ellipse, but a parabola does not close, so there they leave
    // nothing to draw.
    const conic_arc refused[] = {{1, 0, 1, 0, 0, 1, {1, 0, 0}, {0, 1, 0}},      // empty
                                 {1, 0, -1, 0, 0, 0, {1, 1, 0}, {2, 2, 0}},     // crossing lines
                                 {1, 0, 0, 0, 0, -1, {1, 0, 0}, {1, 1, 0}},     // parallel lines
                                 {0, 0, 0, 1, -1, 0, {0, 0, 0}, {1, 1, 0}},     // a line
                                 {1, 0, -1, 0, 0, -9, {5, 4, 0}, {-5, -4, 0}},  // two branches
                                 {1, 0, 0, 0, -1, 0, {1, 1, 0}, {1, 1, 0}},     // no length
                                 {}};
    // The difference of the addresses names the failing entry by its index.
    for (const conic_arc& conic : refused)
        EXPECT_FALSE(conic_to_nurb(conic, tolerance)) << &conic - refused;
}

}  // namespace
}  // namespace quintor::test
