/*
 * Projects points onto surfaces and curves whose nearest point is known beforehand, mostly because
 * the target was made from that point. The surfaces are chosen to be hard: folds, poles, edges and
 * places where a derivative vanishes. Most surface cases go through the search, which has to find
 * the right region itself; one calls the Newton step directly from a given start.
 */
#include "iges/evaluate/closest.h"

#include "../nurb/reference.h"
#include "iges/evaluate/curve.h"
#include "shapes.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

constexpr double tolerance = 1e-6;

// Builds a new search for each call and offers the middle of the range as the start, so a result
// does not depend on earlier targets.
surface_foot nearest(const surface_handle& surface, const vec3& target) {
    return surface_search(surface, tolerance)
        .surface_project_point(target, surface.range().centre(), tolerance);
}

TEST(Closest, OnATorusFromInsideAndFarOutside) {
    for (const double scale : {1.0, 25.4}) {
        const surface_handle ring = opened(torus(5 * scale, scale));
        for (const double share : shares) {
            for (const double off : {0.4, 1.0, 1.01, 4.0}) {
                const vec3 radial{std::cos(6.2 * share), std::sin(6.2 * share), 0};
                const vec3 out = std::cos(17 * share) * radial + vec3{0, 0, std::sin(17 * share)};
                // The target lies on the normal through the expected foot. At 4 tube radii it is
                // still short of the axis, 5 away, beyond which the other side of the ring would
                // be nearer.
                const surface_foot foot = nearest(ring, scale * (5 * radial + off * out));
                EXPECT_THAT(foot.at.p, near(scale * (5 * radial + out), 1e-4)) << share << off;
                EXPECT_THAT(ring.point(foot.uv), near(foot.at.p, 1e-9));
            }
        }
    }
}

TEST(Closest, BeyondAnEdgeOrACornerOfASkewPlane) {
    const surface_handle plane = opened(
        make_nsurf(2, {0, 0, 1, 1}, {0, 0, 1, 1}, {{0, 0, 0}, {4, 0, 0}, {3, 1, 0}, {7, 1, 0}}));
    EXPECT_THAT(nearest(plane, {3, 0.5, 1}).at.p, near({3, 0.5, 0}));
    // Clamping u and v separately is not enough on a skew plane. The free foot has v = -2 and u =
    // 1.75, which would clamp to the corner (4, 0, 0), yet the nearest point of the edge is (1, 0,
    // 0).
    EXPECT_THAT(nearest(plane, {1, -2, 0}).at.p, near({1, 0, 0}));
    EXPECT_THAT(nearest(plane, {0.5, 3.5, 0}).at.p, near({1.5, 0.5, 0}));
    EXPECT_EQ(nearest(plane, {9, 2, 0}).uv, (vec2{1, 1}));
}

// A sheet folded 150 times, with the folds far closer together than a span is long.
TEST(Closest, OnTheRightFoldOfManySpans) {
    std::vector<vec3> profile;
    std::vector<double> knots = {0, 0};
    for (int i = 0; i < 300; ++i) {
        profile.push_back({0.01 * i, i % 4 < 2 ? -1.0 : 1.0, 0});
        // The knots become 0, 0, 0, 1, 2 up to 298, 298, 298: with 300 poles that is degree 2 and
        // 298 spans, each one unit of u long.
        knots.push_back(std::min(i, 298));
    }
    knots.push_back(298);
    const surface_handle sheet =
        opened(tabcyl_nurb_surface(make_ncurve(knots, profile), {0, 0, 5}, {}).value());
    surface_search search(sheet, tolerance);
    for (int step = 0; step * 7.13 + 0.3 < 298; ++step) {
        const double u = step * 7.13 + 0.3;
        // The start is left at (0, 0), so the fold has to be found from the target alone.
        const vec2 found = search.surface_project_point(sheet.point({u, 0.4}), {}, tolerance).uv;
        EXPECT_NEAR(found.u, u, 1e-4);
        EXPECT_NEAR(found.v, 0.4, 1e-6);
    }
}

// The nose of a thin wing, where the two sides lie in neighbouring cells of the grid.
TEST(Closest, OnTheRightSideNearAFold) {
    const auto section = make_ncurve({0, 0, 0, 1, 1, 1}, {{9, 0.1, 0}, {}, {6, -0.1, 0}});
    const surface_handle wing = opened(tabcyl_nurb_surface(section, {1, 0, 5}, {}).value());
    surface_search search(wing, tolerance);
    for (int i = 0; i <= 100; ++i) {
        const vec3 target = wing.point({i / 100.0, 0.4});
        // The target lies on the wing, so a foot on the wrong side shows as a distance that
        // remains.
        EXPECT_LT(search.surface_project_point(target, {}, tolerance).distance, 1e-5) << i;
    }
}

TEST(Closest, AtAndAcrossAPole) {
    const surface_handle ball = opened(sphere(2));
    for (const vec3& direction : {vec3{0, 0, 1}, {-0.001, 0.0002, 1}, {0.01, -0.02, -1}}) {
        const vec3 target = 2 * vec_normalize(direction, 0);
        EXPECT_THAT(nearest(ball, target).at.p, near(target, 1e-5));
    }
}

TEST(Closest, FromAnEdgeWhereTheSurfaceStandsStill) {
    // With these poles x = t * t, so the derivative is zero at t = 0, where the projection starts,
    // and gives a Newton step no direction.
    const auto slow = make_ncurve({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    const surface_handle strip = opened(tabcyl_nurb_surface(slow, {0, 1, 0}, {}).value());
    for (const double x : {1e-5, 0.3}) {
        const vec2 found = surface_newton_project(strip, {x, 0.5, 0}, {0, 0.5}, 1e-4).uv;
        EXPECT_THAT(strip.point(found), near({x, 0.5, 0}, 1e-4));
    }
}

TEST(Closest, OnACurveOrAtItsEnd) {
    const auto arc = curve_handle::open(*arc_to_nurb({{}, {0, 0, 1}, {1, 0, 0}, pi, 1})).value();
    for (const double start : {0.0, 0.4, 0.7}) {
        for (const double off : {0.1, 1.0, 30.0}) {
            EXPECT_THAT(curve_closest_point(arc, off * vec3{0.6, 0.8, 2}, start, 1e-9).point,
                        near({0.6, 0.8, 0}, 1e-7));
        }
    }
    // The full circle would be nearest below the x axis, outside this half, so the answer is the
    // end at (-1, 0, 0).
    EXPECT_EQ(curve_closest_point(arc, {-1, -1, 0}, 0.6, 1e-9).t, 1);
}

}  // namespace
}  // namespace quintor::test
