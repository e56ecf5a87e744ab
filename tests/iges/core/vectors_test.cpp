#include "iges/geometry/vectors.h"

#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

TEST(Vectors, DirectionsAreOrderedCounterClockwiseWithTheReferenceLast) {
    const auto at = [](int degrees) {
        const double angle = to_radians(degrees + 20);
        return vec3{std::cos(angle), std::sin(angle), 0};
    };
    for (int a = 15; a <= 360; a += 15) {
        for (int b = 15; b <= 360; b += 15) {
            EXPECT_EQ(ccw_angle_less(at(a), at(0), at(b)), a < b) << a << " " << b;
        }
    }
}

TEST(Vectors, PerpendicularsCurvatureAndPlanes) {
    EXPECT_THAT(perpendicular({0, 0, 1}), near({1, 0, 0}));
    EXPECT_THAT(perpendicular({1, 0, 0}), near({0, 1, 0}));
    EXPECT_DOUBLE_EQ(curve_curvature({0, 4, 0}, {-4, 0, 0}), 0.25);  // a circle of radius 4
    EXPECT_THAT(project_point_to_plane(plane_from_point_normal({0, 0, 2}, {0, 0, 3}), {1, 1, 9}),
                near({1, 1, 2}));
    EXPECT_THAT(intersect_line_plane({0, 0, 2}, {1, 0, -1}, {0, 0, 1}).value(), near({2, 0, 0}));
    EXPECT_FALSE(intersect_line_plane({0, 0, 2}, {1, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace quintor::test
