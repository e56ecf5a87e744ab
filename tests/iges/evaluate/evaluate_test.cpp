/*
 * Checks curve and surface evaluation against point_at, which works on the bare body instead of an
 * opened handle. The fixture draws knots, points and weights from one seeded generator; the bodies
 * made from them are opened, and two helpers compare values and derivatives with the reference.
 * Later tests use shapes with known answers, such as a corner and a sphere, and bodies that must
 * fail to open. The last test checks the step control with plain numbers.
 */
#include <random>

#include "../nurb/reference.h"
#include "iges/evaluate/curve.h"
#include "iges/evaluate/stepping.h"
#include "shapes.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

// The framework builds a new fixture object for each test, so each starts from the same seed. An
// extra draw changes the values that follow it in the same test.
class Evaluate : public testing::Test {
protected:
    double number(double low, double high) {
        return std::uniform_real_distribution(low, high)(random_);
    }
    // Braces evaluate their elements from left to right, so x, y and z are drawn in a fixed order.
    // Function arguments have no such order, so whole bodies may differ between compilers.
    vec3 vector() { return {number(-1, 1), number(-1, 1), number(-1, 1)}; }

    template <class T>
    static std::vector<T> several(std::size_t count, auto make) {
        std::vector<T> values(count);
        std::ranges::generate(values, make);
        return values;
    }
    std::vector<vec3> points(std::size_t count) {
        return several<vec3>(count, [&] { return vector(); });
    }
    std::vector<double> weights(std::size_t count) {
        return several<double>(count, [&] { return number(0.5, 2); });
    }

    // Uneven, and not clamped.
    std::vector<double> knots(std::size_t count) {
        // The running knot lives in the lambda, so a new call starts again from -3. Steps of at
        // least 0.5 leave no empty span.
        return several<double>(count,
                               [&, knot = -3.0]() mutable { return knot += number(0.5, 2); });
    }

private:
    std::mt19937 random_{7};
};

// Holds a point and its derivatives against differences of an independent evaluation.
void expect_follows(const curve_point& found, auto reference, double t) {
    // The error of a central difference shrinks with h squared, but the second difference also
    // divides rounding errors by h squared, so the derivatives get wider limits than the point.
    // The parameter must lie further than h from a break in the derivatives.
    constexpr double h = 1e-4;
    EXPECT_THAT(found.p, near(reference(t), 1e-12));
    EXPECT_THAT(found.d1, near((reference(t + h) - reference(t - h)) / (2 * h), 1e-5));
    EXPECT_THAT(found.d2,
                near((reference(t + h) + reference(t - h) - 2 * reference(t)) / (h * h), 1e-4));
}

// Runs one curve along u and one along v through the same point, holds both against the reference,
// then requires the surface's own point and first derivatives to agree with them.
void expect_surface_follows(const auto& body) {
    const surface_handle surface = opened(body);
    for (const double share : {0.03, 0.31, 0.77, 0.98}) {
        // The second share falls as the first rises: 0.03 goes with 0.9991, and 0.98 with 0.0396.
        const vec2 uv = surface.range().at(share, 1 - share * share);
        const curve_point in_u = curve_handle::open_iso(surface, along_u, uv.v).eval(uv.u);
        const curve_point in_v = curve_handle::open_iso(surface, along_v, uv.u).eval(uv.v);
        expect_follows(
            in_u, [&](double u) { return point_at(body, u, uv.v); }, uv.u);
        expect_follows(
            in_v, [&](double v) { return point_at(body, uv.u, v); }, uv.v);
        const surface_point at = surface.eval(uv);
        EXPECT_THAT(at.p, near(in_u.p));
        EXPECT_THAT(at.su, near(in_u.d1));
        EXPECT_THAT(at.sv, near(in_v.d1));
    }
}

TEST_F(Evaluate, NurbCurvesOfEveryOrder) {
    for (const std::size_t order : {2, 3, 4, 5, 9, 14}) {
        for (const bool rational : {false, true}) {
            const std::size_t n = order + 4;
            const auto body = make_ncurve(knots(n + order), points(n), weights(rational ? n : 0));
            const curve_handle curve = curve_handle::open(body).value();
            // Simple knots give n - order + 1 spans, which is 5 for n = order + 4.
            EXPECT_EQ(curve.spans().count(), 5U);
            for (const double share : {0.01, 0.37, 0.99}) {
                const double t = curve.range().at(share);
                expect_follows(
                    curve.eval(t), [&](double x) { return point_at(body, x); }, t);
            }
        }
    }
}

TEST_F(Evaluate, NurbSurfacesOfMixedOrders) {
    for (const std::size_t order_u : {2, 3, 4, 6}) {
        for (const std::size_t order_v : {2, 4, 5}) {
            const std::size_t nu = order_u + 2;
            const std::size_t nv = order_v + 1;
            expect_surface_follows(make_nsurf(nu, knots(nu + order_u), knots(nv + order_v),
                                              points(nu * nv),
                                              weights(order_v == 4 ? 0 : nu * nv)));
        }
    }
}

TEST_F(Evaluate, SplineAndSurfaceWithUnevenSpanLengths) {
    const spline_body spline = make_spline(several<db_spline_node>(4, [&] {
        return db_spline_node{vector(), vector(), number(0.5, 2)};
    }));
    const curve_handle curve = curve_handle::open(spline).value();
    for (const double t : {0.2, 1.5, 2.99}) {
        expect_follows(
            curve.eval(t), [&](double x) { return point_at(spline, x); }, t);
    }
    // Four nodes give a range from 0 to 3. A parameter beyond it is held at the end, so 7.3 yields
    // the last node.
    EXPECT_THAT(curve.eval(7.3).p, near(spline.nodes.back().p, 1e-7));

    expect_surface_follows(make_surface(
        3, 4, several<db_surf_node>(12, [&] {
            return db_surf_node{vector(), vector(), vector(), vector(), number(1, 2), number(1, 2)};
        })));
}

TEST_F(Evaluate, AnEndBetweenNodesLiesInItsOwnPatch) {
    surface_body body =
        make_surface(2, 3, several<db_surf_node>(6, [&] {
                         return db_surf_node{vector(), vector(), vector(), {}, 1, 1};
                     }));
    // Three nodes along u make two patches, 0 to 1 and 1 to 2. The range now ends inside the
    // second, and its end must not be taken from the first patch, as it could be if every end were
    // treated as a node.
    body.head.endu = 1.9;
    EXPECT_THAT(opened(body).point({1.9, 0.5}), near(point_at(body, 1.9, 0.5)));

    // With this form the surface is linear in v, so the two boundary points at u = 0.3 determine
    // the point and sv between them.
    body.head.form = surface_form(1, 0, 0, 0);
    const surface_handle ruled = opened(body);
    const vec3 lower = point_at(body, 0.3, 0);
    const vec3 upper = point_at(body, 0.3, 1);
    EXPECT_THAT(ruled.point({0.3, 0.25}), near(0.75 * lower + 0.25 * upper));
    EXPECT_THAT(ruled.eval({0.3, 0.25}).sv, near(upper - lower));
}

TEST_F(Evaluate, EachSideOfACornerHasItsOwnDerivative) {
    const auto curve =
        curve_handle::open(make_ncurve({0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}})).value();
    EXPECT_THAT(curve.eval(1, piece::before).d1, near({1, 0, 0}));
    EXPECT_THAT(curve.eval(1, piece::after).d1, near({0, 3, 0}));
    // No piece lies before the start or after the end, so the first and the last piece answer
    // instead.
    EXPECT_THAT(curve.eval(0, piece::before).d1, near({1, 0, 0}));
    EXPECT_THAT(curve.eval(2, piece::after).d1, near({0, 3, 0}));
}

TEST_F(Evaluate, SphereHasItsNormalAndCurvatureEverywhere) {
    nsurf_body body = sphere(4);
    const double outwards = vec_dot(*opened(body).normal({0.5, 0}), {1, 0, 0});
    // At v = 0 the sphere lies in the half plane x > 0, so outwards means along x there. Turning
    // the normal if needed lets the loop compare it with point / radius.
    body.head.normdir = outwards < 0 ? DB_NORMAL_REVERSED : 0;
    const surface_handle ball = opened(body);
    for (const double share : shares) {
        const vec2 uv = ball.range().at(share, 0.3);
        EXPECT_THAT(ball.normal(uv).value(), near(ball.point(uv) / 4, 1e-4)) << share;
    }
    // A line along v is a circle of latitude, more sharply curved than the sphere. The expected
    // 1/4 is the curvature of the surface itself, which is the same in any direction.
    EXPECT_NEAR(surface_curvature(ball, {0.2, 1}, along_v), 0.25, 1e-12);
    EXPECT_NEAR(direction_curvature(ball, {0.2, 1}, {1, 2}), 0.25, 1e-12);
}

TEST_F(Evaluate, RefusesWhatCannotBeEvaluated) {
    nsurf_body empty = rectangle(1, 1);
    empty.head.endu = empty.head.startu;
    EXPECT_FALSE(surface_handle::open(empty));
    EXPECT_FALSE(surface_handle::open(db_line{}));
    EXPECT_FALSE(surface_handle::open(make_surface(1, 2, {{}, {}})));
    EXPECT_FALSE(curve_handle::open(make_ncurve({0, 2, 1, 3, 3}, points(3))));
    EXPECT_FALSE(curve_handle::open(make_spline({{}})));
}

TEST(Stepping, DampingFollowsTheSecant) {
    // For a third argument c the first two results equal 1 / (1 - c): -1 gives 0.5 and 0.5 gives
    // 2. With c = 2 that would be -1, a step backwards, yet the expected ratios stay positive.
    EXPECT_EQ(step_ratio(1, 1, -1, 1), 0.5);  // overshot by as much again
    EXPECT_EQ(step_ratio(1, 1, 0.5, 1), 2);   // half the way
    EXPECT_EQ(step_ratio(1, 1, 2, 1), 3);
    EXPECT_EQ(step_ratio(1, 1, 2, 90), 100);
    EXPECT_EQ(step_ratio(0, 0, 2, 0), 1);
}

}  // namespace
}  // namespace quintor::test
