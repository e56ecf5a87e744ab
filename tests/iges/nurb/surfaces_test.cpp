/*
 * Builds swept and spline surfaces directly, without an IGES file, and compares them with exact
 * geometry or with the evaluators in reference.h. The swept surfaces start from curves made by
 * arc_to_nurb or make_ncurve and are checked for shape, parameter range and display settings. For
 * the spline surfaces, a known function is expanded into patches, converted to a NURB, a grid and
 * a mesh, and evaluated again. Inputs that describe no surface are expected to give an empty
 * result.
 */
#include "iges/nurb/surfaces.h"

#include "dsn/format/checks.h"
#include "iges/nurb/convert.h"
#include "iges/nurb/spline_surface.h"
#include "reference.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

// 9 + 36 + 4 and 4 + 9 + 36 are both 49 and the dot product is 6 - 18 + 12 = 0, so x, y and z form
// a right-handed orthonormal frame that is oblique to the coordinate axes.
constexpr vec3 x = vec3{3, -6, 2} / 7;
constexpr vec3 z = vec3{2, 3, 6} / 7;
constexpr vec3 y = vec_cross(z, x);

TEST(SweptSurface, ATurnedCircleIsAnExactTorus) {
    const vec3 center{10, 20, 30};
    const ncurve_body tube = arc_to_nurb({center + 5 * x, y, x, two_pi, 2}).value();
    // A sweep of 400 degrees is cut to one turn, whose four quadratic quarters share their ends
    // and so need 2 * 4 + 1 = 9 points.
    const auto torus = revolution_nurb_surface(tube, {center, z}, 1, 1 + to_radians(400), {0, 6});
    EXPECT_EQ(torus.value().head.nptsv, 9);
    EXPECT_EQ(std::tuple(torus->head.flag1, torus->head.mu, torus->head.mv),
              std::tuple(DB_RATIONAL | DB_UKNOTS, 3, 6));
    EXPECT_EQ(torus->head.endv, 1 + two_pi);
    for (const double u : shares) {
        for (const double v : shares) {
            const vec3 p = point_at(*torus, u, 1 + two_pi * v) - center;
            // The distance from the circle of radius 5 in the middle of the tube must be the
            // tube's radius, 2.
            EXPECT_NEAR(std::hypot(vec_length(vec_reject(p, z)) - 5, vec_dot(p, z)), 2, 1e-12);
        }
    }
    // Inside a rational quarter the parameter is not the angle in general, but halfway through it
    // the two agree.
    const double angle = 1 + pi / 4;
    EXPECT_THAT(point_at(*torus, 0, angle),
                near(center + 7 * (std::cos(angle) * x + std::sin(angle) * y)));
    EXPECT_FALSE(revolution_nurb_surface(tube, {center, z}, 1, 1, {}));
}

TEST(SweptSurface, ACylinderKeepsTheParametersOfItsCurve) {
    // The arc's length is 4 * 2 = 8, so the parameter 3 used below lies inside the range that is
    // left after the start is moved to 1.
    ncurve_body arc = arc_to_nurb({{}, z, x, 4, 2}, range_end::length).value();
    arc.head.startu = 1;
    const nsurf_body cylinder = tabcyl_nurb_surface(arc, {1, 2, 3}, {7, 1}).value();
    EXPECT_EQ(cylinder.head.startu, 1);
    EXPECT_EQ(std::tuple(cylinder.head.flag1, cylinder.head.mu, cylinder.head.mv),
              std::tuple(DB_RATIONAL | DB_VKNOTS, 7, 3));
    EXPECT_THAT(point_at(cylinder, 3, 0.25), near(point_at(arc, 3) + vec3{0.25, 0.5, 0.75}));
    EXPECT_FALSE(tabcyl_nurb_surface(arc, {}, {}));
}

TEST(SweptSurface, RulingsAreStraightBetweenUnlikeRails) {
    const ncurve_body arc = arc_to_nurb({{}, z, x, 4, 2}).value();
    // Nine knots for five points mean order 4, and the curve is defined from knot 3 to knot 5. The
    // end of 4.7 lies between knots, so the ruled surface must honour the limits and not just the
    // knots.
    ncurve_body cubic = make_ncurve({0, 1, 2, 3, 4, 5, 6, 7, 8},
                                    {{0, 0, 5}, {1, 2, 6}, {3, 1, 5}, {4, 4, 7}, {6, 0, 5}});
    cubic.head.endu = 4.7;
    for (const bool reverse : {false, true}) {
        const nsurf_body ruled = ruled_nurb_surface(arc, cubic, reverse, {0, 7}).value();
        EXPECT_TRUE(is_sound(make_item(ruled)));
        EXPECT_EQ(std::tuple(ruled.head.flag1, ruled.head.mu, ruled.head.mv),
                  std::tuple(DB_RATIONAL | DB_UKNOTS, 3, 7));
        for (const double u : shares) {
            const vec3 a = point_along(arc, u);
            const vec3 b = point_along(cubic, reverse ? 1 - u : u);
            EXPECT_THAT(point_at(ruled, u, 0), near(a));
            EXPECT_THAT(point_at(ruled, u, 1), near(b));
            // A zero cross product puts the point on the line between the rails, even where their
            // weights differ.
            EXPECT_THAT(vec_cross(point_at(ruled, u, 0.4) - a, b - a), near({}));
        }
    }
}

// A twisted surface whose rows differ in length.
vec3 twisted(double u, double v) { return {u + u * v, v + u * u, u * u * u * v * v + v * v * v}; }

// Its Taylor series at each patch's first corner.
spline_surface twisted_patches(const std::vector<double>& tu, const std::vector<double>& tv) {
    spline_surface surface{tu, tv, {}};
    for (const double u : std::span(tu).first(tu.size() - 1)) {
        for (const double v : std::span(tv).first(tv.size() - 1)) {
            // The coefficients of (u + s)^3, (v + t)^2 and (v + t)^3 in rising powers of s or t;
            // patch[j][k] belongs to t^j s^k.
            const std::array u3 = {u * u * u, 3 * u * u, 3 * u, 1.0};
            const std::array v2 = {v * v, 2 * v, 1.0, 0.0};
            const std::array v3 = {v * v * v, 3 * v * v, 3 * v, 1.0};
            bicubic_polynomial patch{
                {{{{u + u * v, v + u * u}, {1 + v, 2 * u}, {0, 1}}}, {{{u, 1}, {1, 0}}}}};
            for (std::size_t j = 0; j < 4; ++j) {
                for (std::size_t k = 0; k < 4; ++k) patch[j][k].z = u3[k] * v2[j];
                patch[j][0].z += v3[j];
            }
            // The inner loop runs over v, so neighbours in v follow each other in the list.
            surface.patches.push_back(patch);
        }
    }
    return surface;
}

TEST(SplineSurface, SmoothPatchesKeepTheirShapeInEveryForm) {
    const spline_surface surface = twisted_patches({0, 2, 5}, {1, 1.5, 3, 3.25});
    const nsurf_body nurb = spline_surface_to_nurb(surface, {5, 5});
    const surface_body grid = spline_surface_to_grid(surface, {5, 5}).value();
    EXPECT_TRUE(is_sound(make_item(nurb)) && is_sound(make_item(grid)));
    // Patches share no control points: 2 and 3 patches of 4 points make 8 and 12. Adding 0
    // promotes the header fields to int for the comparison.
    EXPECT_EQ(std::pair(nurb.head.nptsu + 0, nurb.head.nptsv + 0), std::pair(8, 12));
    EXPECT_DOUBLE_EQ(grid.nodes[0].hu, vec_distance(twisted(0, 1), twisted(2, 1)));
    for (const double s : shares) {
        for (const double t : shares) {
            EXPECT_THAT(point_at(nurb, 5 * s, 1 + 2.25 * t), near(twisted(5 * s, 1 + 2.25 * t)));
            // The NURB keeps the breakpoints as its parameters, but the grid counts patches, so 1
            // + s covers u from 2 to 5 and 1 + t covers v from 1.5 to 3.
            EXPECT_THAT(point_at(grid, 1 + s, 1 + t), near(twisted(2 + 3 * s, 1.5 + 1.5 * t)));
            EXPECT_THAT(point_at(grid, s, 2 + t), near(twisted(2 * s, 3 + 0.25 * t)));
        }
    }
    const db_lmesh mesh = spline_surface_to_mesh(surface);
    EXPECT_EQ(std::pair(mesh.rows + 0, mesh.cols + 0), std::pair(4, 3));
    EXPECT_THAT(mesh.points[5], near(twisted(5, 1.5)));
}

TEST(SplineSurface, AGridNeedsLeadingEdgesOfSomeLength) {
    bicubic_polynomial triangle;  // (s t, t, 0)
    // At t = 0 all points coincide, so the first edge along s has no length to scale a tangent by.
    triangle[1] = {{{0, 1, 0}, {1, 0, 0}}};
    EXPECT_FALSE(spline_surface_to_grid({{0, 1}, {0, 1}, {triangle}}, {}));
}

}  // namespace
}  // namespace quintor::test
