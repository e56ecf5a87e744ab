/*
 * Checks the vector helpers against results that can be worked out by hand.
 */
#include "iges/geometry/vectors.h"

#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

TEST(Vectors, PerpendicularsCurvatureAndPlanes) {
    EXPECT_THAT(perpendicular({0, 0, 1}), near({1, 0, 0}));
    EXPECT_THAT(perpendicular({1, 0, 0}), near({0, 1, 0}));
    EXPECT_DOUBLE_EQ(curve_curvature({0, 4, 0}, {-4, 0, 0}), 0.25);  // a circle of radius 4
    EXPECT_THAT(intersect_line_plane({0, 0, 2}, {1, 0, -1}, {0, 0, 1}).value(), near({2, 0, 0}));
    // The line runs parallel to the plane and two units above it, so there is no intersection.
    EXPECT_FALSE(intersect_line_plane({0, 0, 2}, {1, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace quintor::test
