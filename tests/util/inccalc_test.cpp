#include "util/inccalc.h"

#include "support/matchers.h"

namespace quintor::test {
namespace {

constexpr calc_tolerances tol = calc_init();

TEST(Vectors, ShortVectorsHaveNoDirectionAndNoAngle) {
    EXPECT_THAT(vec_normalize({3, 4, 0}, tol.accy), near({0.6, 0.8, 0}));
    EXPECT_EQ(vec_normalize({1e-11, 0, 0}, tol.accy), (vec3{1e-11, 0, 0}));
    EXPECT_EQ(vec3f_normalize({1e-7F, 0, 0}), std::nullopt);
    EXPECT_EQ(vec_angle({}, {0, 1, 0}, tol), 0);
    EXPECT_NEAR(line_angle({1, 0, 0}, {-1, 0.001, 0}, tol), std::atan(0.001), 1e-12);
    EXPECT_NEAR(vec_signed_angle({2, 0, 0}, {-3, 3, 0}, {0, 0, -1}, tol), -0.75 * pi, 1e-12);
}

TEST(Vectors, SafeAcosForgivesRoundingOnly) {
    EXPECT_EQ(safe_acos(1 + 1e-12, tol.accy), 0);
    EXPECT_THAT(exit_message([] { safe_acos(1.5, tol.accy); }), StartsWith("Assertion failed: "));
}

TEST(Frames, CarryPointsToTheWorldAndBack) {
    EXPECT_EQ(make_frame({1, 0, 0}, {1, 0.3, 0}, tol), std::nullopt);

    // x along world Y, y along world Z, and so z along world X.
    view_record frame = make_frame({0, 2, 0}, {0, 1, 5}, tol).value();
    frame.origin = {10, 0, 0};
    EXPECT_THAT(frame_to_world({1, 2, 3}, frame), near({3, 11, 2}));
    EXPECT_THAT(world_to_frame({3, 11, 2}, frame), near({1, 2, 3}));
    EXPECT_EQ(make_frame_from_line({1, 5, 1}, {1, 2, 1}, {1, 0, 0}, tol).matrix, frame.matrix);
}

TEST(Arcs, SweepAndEndPointAreInverses) {
    db_arc arc{{1, 2, 3}, {1, 0, 0}, {0, 1, 0}, pi / 2, 2};
    EXPECT_THAT(arc_end_point(arc, true), near({1, 2, 5}));
    EXPECT_EQ(make_arc_frame(arc, tol)->depth, 1);
    for (const double angle : {1e-4, 1.0, pi, 4.0, two_pi - 1e-4}) {
        EXPECT_NEAR(arc_sweep(arc, arc_point(arc, angle), 1e-6), angle, 1e-12);
    }
    EXPECT_EQ(arc_sweep(arc, arc_point(arc, 1e-8), 1e-6), two_pi);
}

TEST(Lines, CrossPassOrAreParallel) {
    const line3 a{{0, 1, 1}, {2, 0, 0}};
    const auto crossing = intersect_lines(a, {{1, -1, 4}, {1, 1, 0}}, tol).value();
    EXPECT_THAT(crossing.point, near({3, 1, 1}));
    EXPECT_NEAR(crossing.gap, 3, 1e-12);
    EXPECT_EQ(intersect_lines(a, {{0, 0, 0}, {-1, 0, 0}}, tol), std::nullopt);
}

}  // namespace
}  // namespace quintor::test
