/*
 * Checks the steps that make surfaces ready for use: fitting a plane around entities, recognising
 * planar surfaces, trimming edges that collapse to a point, and offsetting. Most expected values
 * follow from simple lengths in the shapes, so they can be worked out by hand. The boxes and
 * bodies are changed in place, so the order of the calls within a test matters.
 */
#include "iges/evaluate/prepare.h"

#include "../nurb/reference.h"
#include "iges/evaluate/offset.h"
#include "shapes.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

constexpr double tolerance = 0.0004;

TEST(Prepare, APlaneOverACurveInATiltedFrame) {
    const surface_handle base = opened(make_nsurf(
        2, {0, 0, 1, 1}, {0, 0, 1, 1}, {{1, 1, 1}, {1, 301, 401}, {201, 1, 1}, {201, 301, 401}}));
    // The edge along u is (0, 300, 400), which is 500 long; the one along v is (200, 0, 0).
    EXPECT_NEAR(plane_extents(base).u, 500, 1e-9);
    EXPECT_NEAR(plane_extents(base).v, 200, 1e-9);
    const view_record frame = plane_frame(base, cfg_settings{}.calc()).value();

    box3 box;
    ASSERT_TRUE(entity_extents(db_line{{5, 4, 5}, {5, 7, 9}}, frame, box));
    // The line runs straight along (0, 0.6, 0.8), so its box has no width. A margin of 1 does not
    // make up for that.
    EXPECT_FALSE(make_plane_surface(frame, box, 1, {}));
    EXPECT_FALSE(entity_extents(db_layer{}, frame, box));
    ASSERT_TRUE(
        entity_extents(db_arc{{5, 4, 5}, {0, 0.8, -0.6}, {1, 0, 0}, two_pi, 2}, frame, box));

    surface_body plane = make_plane_surface(frame, box, 0.5, {}).value();
    // The box has gathered both entities. Across, the circle reaches from x = 3 to 7; along the
    // slope it starts at -2 and the line ends at 5. The margin of 0.5 gives 2.5 to 7.5 and -2.5 to
    // 5.5.
    EXPECT_THAT(point_at(plane, 0, 0), near(vec3{2.5, 4, 5} - 2.5 * vec3{0, 0.6, 0.8}));
    EXPECT_THAT(point_at(plane, 1, 1), near(vec3{7.5, 4, 5} + 5.5 * vec3{0, 0.6, 0.8}));
    EXPECT_TRUE(surface_is_planar(plane, tolerance));
    // A twist of only 8e-6 out of the plane is enough, so the check is far stricter than the
    // tolerance itself.
    plane.nodes[3].uv = 0.02 * tolerance * vec3{0, 0.8, -0.6};
    EXPECT_FALSE(surface_is_planar(plane, tolerance));
}

TEST(Prepare, OnlyASmallFlatNurbIsPlanar) {
    nsurf_body flat = rectangle(3, 2);
    EXPECT_TRUE(surface_is_planar(flat, tolerance));
    flat.points[3].z = 2 * tolerance;
    EXPECT_FALSE(surface_is_planar(flat, tolerance));
    // A cone without height is a flat disc, and is refused all the same.
    EXPECT_FALSE(surface_is_planar(cone(1, 0), tolerance));
}

TEST(Prepare, CollapsedEdgesMoveInwards) {
    EXPECT_EQ(find_degenerate_edges(opened(sphere(1)), tolerance).collapsed, edge_u0 | edge_u1);
    EXPECT_EQ(find_degenerate_edges(opened(cylinder(1, 2)), tolerance).collapsed, 0U);
    EXPECT_EQ(find_degenerate_edges(opened(cylinder(1, 2)), tolerance).ends_meet,
              edge_v0 | edge_v1);

    db_body tipped = cone(3, 4);
    ASSERT_TRUE(trim_degenerate_edges(tipped, tolerance, 0.01));
    const uv_range range = opened(tipped).range();
    // The slanted side is 5 long, so losing 0.01 of it takes 0.002 from u. The base and the full
    // turn stay.
    EXPECT_NEAR(range.u.hi, 1 - 0.01 / 5, 1e-12);
    EXPECT_EQ(range.u.lo, 0);
    EXPECT_EQ(range.v.length(), two_pi);

    // One that barely moves at its tip loses no more.
    db_body slow = revolved(make_ncurve({0, 0, 0, 1, 1, 1}, {{}, {1e-5, 0, 0}, {5, 0, 0}}));
    ASSERT_TRUE(trim_degenerate_edges(slow, tolerance, 0.01));
    const surface_handle disc = opened(slow);
    EXPECT_THAT(vec_length(disc.point(disc.range().at(0, 0))),
                testing::AllOf(testing::Gt(0.002), testing::Le(0.02)));
}

TEST(Offset, OfASphereToEitherSide) {
    const surface_handle ball = opened(sphere(2));
    // The sphere is centred on the origin, so a point on it is also an outward vector, and its
    // negative an inward one.
    const normal_side outwards = offset_side(ball, ball.point(ball.range().centre())).value();
    const normal_side inwards = offset_side(ball, -ball.point(ball.range().centre())).value();
    for (const auto& [side, distance, radius] :
         {std::tuple{outwards, 0.5, 2.5}, {inwards, 0.5, 1.5}, {outwards, -0.5, 1.5}}) {
        const surface_body offset = make_offset_surface(ball, side, distance, {}).value();
        // The half circle has two spans and the full turn four. Each is cut into three patches,
        // hence 7 by 13 nodes and a range of 6 by 12.
        EXPECT_EQ(offset.head.ncols, 2 * 3 + 1);
        EXPECT_EQ(offset.head.nrows, 4 * 3 + 1);
        for (const double u : shares) {
            for (const double v : shares) {
                EXPECT_NEAR(vec_length(point_at(offset, 6 * u, 12 * v)), radius, radius / 1000);
            }
        }
        const surface_handle result = opened(offset);
        // The normal of the result points the way the surface was moved, so a negative distance
        // turns it too.
        EXPECT_NEAR(vec_dot(*result.normal({2, 5}), result.point({2, 5})),
                    radius > 2 ? radius : -radius, 1e-3);
    }
}

TEST(Offset, OfAPlaneWithUnevenSpansIsExact) {
    const auto directrix = make_ncurve({0, 0, 1, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {8, 0, 0}});
    const surface_handle plane = opened(*tabcyl_nurb_surface(directrix, {0, 2, 0}, {}));
    const surface_body offset = make_offset_surface(plane, normal_side::along, 3, {}).value();
    // One patch for each span suffices here. If the spans were cut in three as on the sphere, u =
    // 0.25 would lie at x = 1/12. In the second span, 7 long, u = 1.25 gives x = 1 + 0.25 * 7 =
    // 2.75.
    EXPECT_THAT(point_at(offset, 0.25, 0.5), near({0.25, 1, 3}));
    EXPECT_THAT(point_at(offset, 1.25, 0.25), near({2.75, 0.5, 3}));
}

}  // namespace
}  // namespace quintor::test
