// One curve on one surface.

#include "../evaluate/shapes.h"
#include "../nurb/reference.h"
#include "iges/trim/curve_on_surface.h"
#include "iges/trim/project.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

// Tests here hand a curve and a surface to project() and measure the runs that come back, mostly
// through worst(). Both read the one `settings` member, so a test that changes a tolerance must do
// so before the call it is meant for. The framework builds a fresh fixture for each test, which
// keeps such changes from leaking.
class Projection : public testing::Test {
protected:
    // Empty when the projection is refused, so callers that go on to value() throw in that case.
    // With `uv` set, x and y of the curve are taken as the surface's u and v instead of a place in
    // space.
    std::optional<projection> project(const db_body& surface, const db_body& curve,
                                      bool uv = false) {
        trim_target target(opened(surface), settings);
        const curve_handle handle = curve_handle::open(to_nurb_curve(curve).value()).value();
        // Judged on the curve as the test gave it, not on the NURB made from it for the handle. An
        // arc and a polyline of the same shape can therefore be treated differently at their
        // corners.
        const bool polyline_like = is_polyline_like(curve, settings);
        return uv ? project_curve_2(handle, polyline_like, target, {})
                  : project_curve(handle, polyline_like, target, {});
    }

    // The largest value of `miss` on the Spline of a run and between its records.
    double worst(const inter_run& run, const db_body& surface, auto miss) const {
        const spline_body spline = write_intersect_spline(run, 94, settings.project_tol);
        const surface_handle handle = opened(surface);
        double found = 0;
        // Steps of a hundredth of the spline's parameter: an end of 3 gives 300 samples, from 0 to
        // 2.99. The end itself is not sampled.
        for (int step = 0; step < 100 * spline.head.end; ++step) {
            found = std::max(found, miss(point_at(spline, step / 100.0)));
        }
        const std::vector<db_inter_uv>& records = spline.inter->records;
        // Records hold surface parameters, so the straight line between two neighbours in uv is
        // put back on the surface and measured there. This catches records that are too sparse
        // even where the spline itself is good.
        for (std::size_t i = 1; i < records.size(); ++i) {
            for (const double share : shares) {
                const vec2 from{records[i - 1].uv0[0], records[i - 1].uv0[1]};
                const vec2 to{records[i].uv0[0], records[i].uv0[1]};
                found = std::max(found, miss(handle.point(vec2_lerp(from, to, share))));
            }
        }
        return found;
    }

    cfg_settings settings;
};

// Gives segments + 1 points on the unit circle about (2, 2), starting at (3, 2). Four segments
// over two_pi make a closed square, whose last point repeats the first up to rounding.
db_pline sampled_arc(int segments, double sweep) {
    std::vector<vec3> points;
    for (int i = 0; i <= segments; ++i) {
        points.push_back(
            {2 + std::cos(sweep * i / segments), 2 + std::sin(sweep * i / segments), 0});
    }
    return make_pline(points);
}

TEST_F(Projection, ACircleFarAboveAPlaneKeepsWithinTheToleranceOnFewNodes) {
    const auto runs =
        project(rectangle(4, 4), db_arc{{2, 2, 5}, {0, 0, 1}, {1, 0, 0}, two_pi, 1}).value().runs;
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_LE(worst(runs[0], rectangle(4, 4),
                    [](const vec3& p) {
                        return std::abs(vec_distance(p, {2, 2, 0}) - 1);
                    }),
              settings.project_tol);

    // Chords of the greatest sagitta would be 112.
    const spline_body spline = write_intersect_spline(runs[0], 94, settings.project_tol);
    // The bounds keep a result from buying its accuracy with crowding: 140 is a quarter more than
    // the 112 chords above.
    EXPECT_LT(spline.inter->records.size(), 140U);
    EXPECT_LT(spline.nodes.size(), 16U);
}

// The line is given in uv. On a rectangle 4 wide, u = 1 lies at x = 4, so the node must carry the
// length 4 measured in space, while the record keeps u = 1.
TEST_F(Projection, AStraightLineIsTwoNodesAndTwoRecords) {
    const auto runs = project(rectangle(4, 2), db_line{{0, 0, 0}, {1, 0, 0}}, true).value().runs;
    ASSERT_EQ(runs.size(), 1U);
    const spline_body spline = write_intersect_spline(runs[0], 94, settings.project_tol);
    ASSERT_EQ(spline.nodes.size(), 2U);
    EXPECT_THAT(spline.nodes[1].p, near({4, 0, 0}));
    EXPECT_THAT(spline.nodes[1].t, near({1, 0, 0}));
    EXPECT_EQ(spline.nodes[1].length, 4);
    ASSERT_EQ(spline.inter->records.size(), 2U);
    EXPECT_THAT(spline.inter->records[1].uv0, ElementsAre(1, 0));
}

TEST_F(Projection, BetweenItsVerticesALineFollowsTheSurface) {
    const nsurf_body tube = cylinder(10, 3);
    // v runs once around at u = 0.5, half the height of 3, hence the 1.5 below. Both ends of the
    // line are one point in space, so only a run that follows the surface between them gives the
    // circle.
    const auto around = project(tube, db_line{{0.5, 0, 0}, {0.5, two_pi, 0}}, true).value().runs;
    ASSERT_EQ(around.size(), 1U);
    EXPECT_LE(worst(around[0], tube,
                    [](const vec3& p) { return std::hypot(std::hypot(p.x, p.y) - 10, p.z - 1.5); }),
              settings.project_tol);

    // A chord of a sphere falls on the great circle above it.
    const nsurf_body ball = sphere(2);
    const vec3 from{0, 2, 0};
    const vec3 to{-1.2, 0, 1.6};
    // Both ends lie on the ball, since 1.2² + 1.6² = 2². Each chord point moves out along its
    // radius and so stays in the plane through the centre and both ends; `normal` measures any
    // drift from that plane.
    const auto over = project(ball, make_pline({from, to})).value().runs;
    ASSERT_EQ(over.size(), 1U);
    const vec3 normal = vec_normalize(vec_cross(from, to), 0);
    EXPECT_LE(
        worst(over[0], ball,
              [&](const vec3& p) { return std::hypot(vec_length(p) - 2, vec_dot(p, normal)); }),
        settings.project_tol);
}

TEST_F(Projection, CornersOfPolylines) {
    const auto count = [&](const db_body& curve) {
        return project(rectangle(4, 4), curve).value().runs.size();
    };
    // Each side of the square becomes a run of its own, split at the corners.
    EXPECT_EQ(count(sampled_arc(4, two_pi)), 4U);
    EXPECT_EQ(count(sampled_arc(20, pi)), 20U);  // its sagitta is 0.003
    // Sides of 3 degrees have a sagitta of about 0.0003, so the corners pass as a smooth curve.
    EXPECT_EQ(count(sampled_arc(60, pi)), 1U);
    EXPECT_EQ(count(sampled_arc(8000, 1)), 1U);  // every side is shorter than the tolerance
    // The repeated vertex makes a side of no length, which has no direction and must not count as
    // a corner.
    EXPECT_EQ(count(make_pline({{0, 1, 0}, {1, 1, 0}, {1, 1, 0}, {2, 1, 0}})), 1U);
    // 8192 points are refused outright, while the 8001 points above are still taken.
    EXPECT_FALSE(project(rectangle(4, 4), sampled_arc(8191, 1)));

    // Now above the sagitta of 0.003, so the arc that gave 20 runs gives one.
    settings.polyline_tol = 0.004;
    EXPECT_EQ(count(sampled_arc(20, pi)), 1U);
    // The tolerance of 0.004 still holds, yet with this switch off the same 60 sides, given as a
    // NURB, are split at every corner.
    settings.degree1_nurb = false;
    EXPECT_EQ(count(*polyline_to_nurb(sampled_arc(60, pi))), 60U);
}

TEST_F(Projection, ACurveThatLeavesTheSurfaceKeepsToItsEdge) {
    // Starts at (2, 1.6) and turns towards smaller x. It crosses y = 0 at x = 2 ± 0.8, as 0.6² +
    // 0.8² = 1, and dips to y = -0.4. The three runs are the part before the edge, the stretch
    // held on the edge at v = 0, and the part after it.
    const db_arc arc{{2, 0.6, 0}, {0, 0, 1}, {0, 1, 0}, two_pi, 1};
    const projection result = project(rectangle(4, 4), arc).value();
    ASSERT_EQ(result.runs.size(), 3U);
    EXPECT_NEAR(result.farthest_outside, 0.4, 0.01);
    EXPECT_THAT(result.runs[0].points.back().point, near({1.2, 0, 0}, settings.project_tol));
    EXPECT_EQ(result.runs[0].points.back().uv.v, 0);
    EXPECT_THAT(result.runs[2].points.front().point, near({2.8, 0, 0}, settings.project_tol));
    for (const inter_point& point : result.runs[1].points) EXPECT_EQ(point.uv.v, 0);

    // Wholly outside, but by 0.002 at most: it stays in one piece and lands on the edge itself.
    const auto beside =
        project(rectangle(4, 4), db_line{{0, -0.002, 0}, {4, -0.001, 0}}).value().runs;
    ASSERT_EQ(beside.size(), 1U);
    EXPECT_THAT(beside[0].points.back().point, near({4, 0, 0}));
}

// Its two sides are closer together near the trailing edge than the tolerance can tell.
TEST_F(Projection, ACurveFromTheEdgeOfAThinWingStaysOnItsSide) {
    const auto section =
        make_ncurve({0, 0, 0, 0, 1, 2, 2, 2, 2},
                    {{9, 0, 0}, {4, 0.01, 0}, {-4, 0, 0}, {4, -0.01, 0}, {9, 0, 0}});
    const nsurf_body wing = tabcyl_nurb_surface(section, {0, 0, 5}, {}).value();
    // The section starts and ends at (9, 0, 0), so u = 0 and u = 2 are the same point there.
    // Reversed, the lower side starts at that point, and the run must pick u = 2, from which it
    // can go on down to 1.1.
    ncurve_body lower = nurb_curve_segment(section, 1.1, 2).value();
    reverse_nurb_curve(lower);
    const auto runs = project(wing, lower).value().runs;
    ASSERT_EQ(runs.size(), 1U);
    EXPECT_NEAR(runs[0].points.front().uv.u, 2, 1e-4);
    EXPECT_NEAR(runs[0].points.back().uv.u, 1.1, 1e-3);
}

TEST_F(Projection, ACurveThatTurnsAtTheEdgeOfAThinWingChangesSides) {
    const auto section =
        make_ncurve({0, 0, 0, 0, 1, 2, 2, 2, 2},
                    {{9, 0, 0}, {4, 0.05, 0}, {-4, 0, 0}, {4, -0.05, 0}, {9, 0, 0}});
    const nsurf_body wing = tabcyl_nurb_surface(section, {0, 0, 5}, {}).value();
    const surface_handle skin = opened(wing);
    std::vector<vec3> points;  // along the upper side to the edge, and back along the lower
    // u falls from 0.6 to 0, then goes on from 1.99 down to 1.6. The place is continuous across
    // the edge but u jumps from 0 to 2, which one run cannot hold, so two are expected.
    for (int i = -60; i <= 40; ++i)
        points.push_back(skin.point({i <= 0 ? -0.01 * i : 2 - 0.01 * i, 0}));
    const auto runs = project(wing, make_pline(points)).value().runs;
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_NEAR(runs[0].points.back().uv.u, 0, 0.01);
    EXPECT_NEAR(runs[1].points.front().uv.u, 2, 0.01);
}

TEST_F(Projection, TheMarchEndsWhereEveryPointIsEquallyNear) {
    const db_line axis{{0, 0, -1}, {0, 0, 4}};
    const db_line through_axis{{-1, 0, 1}, {1, 0, 1}};
    for (const nsurf_body& surface : {cylinder(1, 3), sphere(2), cone(3, 4)}) {
        for (const db_line& line : {axis, through_axis}) {
            // Only asks that an answer comes back. On the axis of the cylinder every direction
            // around is equally near, so no particular foot point could be demanded.
            EXPECT_TRUE(project(surface, line));
        }
    }
}

TEST(IntersectSpline, CrowdedPointsShareRecords) {
    inter_run run;
    // Points lie 0.3 apart and point i has u = i, so the recorded u tells which points were kept.
    for (int i = 0; i < 10; ++i) run.points.push_back({{0.3 * i, 0, 0}, {1, 0, 0}, {1.0 * i, 0}});
    std::vector<float> recorded;
    const spline_body spline = write_intersect_spline(run, 94, 1);
    for (const db_inter_uv& record : spline.inter->records) recorded.push_back(record.uv0[0]);
    // With a tolerance of 1, point 3 at 0.9 is still too close to the first record and point 4 at
    // 1.2 is not; the same step leads to 8. Point 9 is kept as the end of the run, though it is
    // only 0.3 further. The t of point 4 is its share of the length, 1.2 / 2.7.
    EXPECT_THAT(recorded, ElementsAre(0, 4, 8, 9));
    EXPECT_FLOAT_EQ(spline.inter->records[1].t, 4.0F / 9);
}

}  // namespace
}  // namespace quintor::test
