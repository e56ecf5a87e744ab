/*
 * Checks the conversion of simple entities to NURB form, and the path from cubic segments to
 * spline bodies. Segments are first split into runs at places a spline cannot pass smoothly, then
 * each run becomes a spline whose node lengths carry the changes of speed. Results are compared
 * with exact circles, polygons and cubics, and the runs are also put through the soundness check
 * for stored items.
 */
#include "iges/nurb/convert.h"

#include "dsn/format/checks.h"
#include "iges/nurb/spline_curve.h"
#include "reference.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

TEST(ToNurb, ArcsAreExactCircles) {
    const vec3 center{100, -50, 25};
    const vec3 normal = vec3{2, 3, 6} / 7;
    const vec3 x = vec3{3, -6, 2} / 7;
    // Each started quarter turn takes one quadratic piece, and neighbours share a point: 90.5
    // degrees needs two pieces and so 5 points.
    for (const auto& [degrees, points] : {std::pair{90.0, 3}, {90.5, 5}, {180.0, 5}, {360.0, 9}}) {
        const double angle = to_radians(degrees);
        const auto curve = to_nurb_curve(db_arc{center, normal, x, angle, 4}, range_end::length);
        EXPECT_EQ(curve.value().head.npts, points);
        EXPECT_DOUBLE_EQ(curve->head.endu, 4 * angle);
        for (const double share : shares) {
            EXPECT_NEAR(vec_distance(point_along(*curve, share), center), 4, 1e-12);
        }
        // Symmetry fixes the ends and the middle. Elsewhere a rational quadratic piece does not
        // turn at an even rate, so the loop above tests the distance from the centre alone.
        for (const double share : {0.0, 0.5, 1.0}) {
            const double a = share * angle;
            EXPECT_THAT(point_along(*curve, share),
                        near(center + 4 * (std::cos(a) * x + std::sin(a) * vec_cross(normal, x))));
        }
    }
}

TEST(ToNurb, PolygonsTakeEqualSteps) {
    const db_pline polyline = make_pline({{0, 0, 0}, {1, 0, 0}, {1, 3, 0}});
    // The sides are 1 and 3 long, yet each gets half of the total length of 4.
    EXPECT_THAT(to_nurb_curve(polyline, range_end::length).value().knots,
                ElementsAre(0, 0, 2, 4, 4));
    EXPECT_FALSE(to_nurb_curve(db_line{{1, 2, 3}, {1, 2, 3}}));
    EXPECT_FALSE(to_nurb_curve(make_pline({{1, 2, 3}})));
    EXPECT_FALSE(to_nurb_curve(db_point{}));

    const auto mesh = make_lmesh(3, 2, {{}, {1, 0, 0}, {0, 1, 0}, {1, 1, 5}, {0, 2, 0}, {1, 2, 0}});
    // The middle one of three rows lies at 0.5, whatever the distances between the rows.
    EXPECT_THAT(point_at(lmesh_to_nurb(mesh, {}).value(), 1, 0.5), near({1, 1, 5}));
}

TEST(SplineCurve, AChangeOfSpeedGoesIntoTheNodeLengths) {
    // The twisted cubic (t, t^2, t^3): up to t = 1 at unit speed, then with t = 1 + 3 s.
    const spline_segments curve{
        {4, 5, 5.5},
        {power_to_hermite({{{}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1),
         power_to_hermite({{{1, 1, 1}, {3, 6, 9}, {0, 9, 27}, {0, 0, 27}}}, 0.5)}};
    // At the joint the derivative goes from (1, 2, 3) to (3, 6, 9). The direction is the same, so
    // the run goes on.
    ASSERT_EQ(split_into_runs(curve, 1e-9).size(), 1U);
    const spline_body spline = run_to_spline(curve.segments);
    // A spline gives every span a parameter length of one. The derivatives per span at the joint
    // are (1, 2, 3) and 0.5 * (3, 6, 9), so the second length must be 1.5 times the first, which
    // here equals the distance between the first two points.
    EXPECT_DOUBLE_EQ(spline.nodes[0].length, std::sqrt(3));
    EXPECT_DOUBLE_EQ(spline.nodes[1].length, 1.5 * std::sqrt(3));

    const ncurve_body direct = spline_segments_to_nurb(curve).value();
    const ncurve_body by_spline = to_nurb_curve(spline).value();
    for (const double share : shares) {
        const double t = 1 + 1.5 * share;
        const vec3 expected{t, t * t, t * t * t};
        EXPECT_THAT(point_at(spline, 1 + share), near(expected));
        EXPECT_THAT(point_at(direct, 5 + share / 2), near(expected));
        // The range from 0 to 1 is shared out by node length, 1 to 1.5, which puts the joint at
        // 0.4 and makes the parameter t / 2.5.
        EXPECT_THAT(point_at(by_spline, t / 2.5), near(expected));
    }
}

TEST(SplineCurve, SplitsAtGapsKinksAndRestsAndLosesNoLength) {
    const vec3 x{1, 0, 0};
    const vec3 y{0, 1, 0};
    // Each segment holds its start, the derivative there, its end, the derivative there and its
    // duration.
    const spline_segments curve{{0, 1, 2, 3, 4, 5, 6, 7},
                                {{{}, {}, {}, {}, 1},  // a point
                                 {{}, x, x, x, 1},
                                 {x, {1, 1e-4, 0}, 2 * x, x, 1},   // a kink within the tolerance
                                 {2 * x, y, 2 * x + y, y, 1},      // a corner
                                 {2 * y, y, 3 * y, y, 1},          // a gap
                                 {3 * y, {}, 3 * y, {}, 1},        // a point
                                 {3 * y, {}, 3 * y + x, {}, 1}}};  // from rest to rest
    std::vector<std::vector<double>> breakpoints;
    for (const spline_segments& run : split_into_runs(curve, 4e-4)) {
        breakpoints.push_back(run.breakpoints);
        EXPECT_TRUE(is_sound(make_item(run_to_spline(run.segments))));
    }
    // Runs keep the breakpoints they came with. The two points are dropped, so 0 to 1 and 5 to 6
    // are absent, while the segment from rest to rest has length and stays as a run of its own.
    EXPECT_THAT(breakpoints, ElementsAre(ElementsAre(1, 2, 3), ElementsAre(3, 4), ElementsAre(4, 5),
                                         ElementsAre(6, 7)));
}

TEST(SplineCurve, AJointAtRestButForRoundingEndsTheRun) {
    const vec3 x{100, 0, 0};
    const vec3 y{0, 100, 0};
    const vec3 crawl{1e-7, 0, 0};
    // A speed of 1e-7 against a distance of 100 counts as rest. The run ends there even if both
    // sides crawl in the same direction, or if just one of them does.
    for (const auto& [arriving, leaving] : {std::pair{crawl, y}, {crawl, crawl}, {x, crawl / 2}}) {
        const auto runs = split_into_runs(
            {{0, 1, 2}, {{{}, x, x, arriving, 1}, {x, leaving, x + y, y, 1}}}, 4e-4);
        ASSERT_EQ(runs.size(), 2U);
        EXPECT_TRUE(is_sound(make_item(run_to_spline(runs[0].segments))));
        EXPECT_TRUE(is_sound(make_item(run_to_spline(runs[1].segments))));
    }
}

TEST(SplineCurve, ALoopThatClosesButForRoundingIsSound) {
    // The ends are 5e-8 apart while the curve rises to (30 + 30) / 8 = 7.5, so the distance
    // between them is no measure of the curve's size.
    const cubic_segment loop{{}, {30, 30, 0}, {5e-8, 0, 0}, {30, -30, 0}, 1};
    const spline_body spline = run_to_spline({&loop, 1});
    EXPECT_TRUE(is_sound(make_item(spline)));
    EXPECT_THAT(point_at(spline, 0.5), near({0, 7.5, 0}, 1e-7));
}

}  // namespace
}  // namespace quintor::test
