// Curves and surfaces from an IGES file to the design file.

#include "iges/support/iges_model.h"
#include "reference.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using testing::Pair;

// Read row by row, with three factors and a shift in each row: x changes sign and z rises by 10,
// so (7, 8, 9) lands on (-7, 8, 19). Being a mirror, it also reverses the sense of a rotation.
constexpr const char* mirror_and_lift = "-1,0,0,0,0,1,0,0,0,0,1,10";
constexpr const char* z_axis = "0,0,0,0,0,1";
// Degree 1 with two points each way, then five flags, of which the third declares the surface
// polynomial, then the knots 0,0,1,1 in u and 0,0,2,2 in v. The tests append weights, points and
// limits in that order.
constexpr const char* flat_patch = "1,1,1,1,0,0,1,0,0,0,0,1,1,0,0,2,2";
constexpr const char* square = "0,0,0,1,0,0,0,1,0,1,1,0";

// For entities that another one refers to; igesload does not write them to the design by
// themselves.
const de_fields member{.status = subordinate};

template <class Body>
Body only(const loaded& run) {
    const std::vector<Body> bodies = run.dsn.all<Body>();
    EXPECT_EQ(bodies.size(), 1U);
    // EXPECT_EQ does not stop the test, so at() has to throw when no such body was found.
    return bodies.at(0);
}

TEST(BSpline, WeightsDecideWhatIsRationalAndLimitsStayWithinTheKnots) {
    struct example {
        std::string polynomial, weights, limits;
        std::tuple<int, double, double> flags_and_range;
    };
    // With degree 2 and the knots 0 to 5, the curve is defined from 2 to 3. Limits of 1 and 2.5
    // therefore become 2 and 2.5, while the empty range from 2.5 to 2.5 is replaced by the whole 2
    // to 3. Equal weights such as 3,3,3 leave the curve polynomial if its flag says so, but
    // unequal ones make it rational in spite of the flag.
    for (const example& x : {example{"1", "1,1,1", "2.25,2.5", {0, 2.25, 2.5}},
                             {"1", "1,2,1", "1,2.5", {DB_RATIONAL, 2, 2.5}},
                             {"0", "1,1,1", "2.5,3.1", {DB_RATIONAL, 2.5, 3}},
                             {"1", "3,3,3", "2.5,2.5", {0, 2, 3}}}) {
        iges_model model;
        // The inner call runs first, so the matrix becomes DE 1 and the curve that refers to it DE
        // 3.
        model.add(126,
                  params("2,2,0,0", x.polynomial, "0,0,1,2,3,4,5", x.weights, "1,2,3,4,5,6,7,8,9",
                         x.limits),
                  {.matrix = model.add(124, mirror_and_lift)});
        const auto curve = only<ncurve_body>(load_iges(model));
        EXPECT_EQ(std::tuple(curve.head.flag1, curve.head.startu, curve.head.endu),
                  x.flags_and_range);
        EXPECT_THAT(curve.points.back(), near({-7, 8, 19}));
    }
}

TEST(BSpline, ASurfaceKeepsItsNetAndTakesTheDisplayOptions) {
    iges_model model;
    model.add(128, params(flat_patch, "1,1,1,2", square, "0.25,1,0,1.5"));
    // The 0 comes out as mu 3 with DB_UKNOTS set, whereas the 7 is taken as mv as it is.
    const auto surface = only<nsurf_body>(load_iges(model, {"-u0", "-v7"}));
    const db_nsurf& head = surface.head;
    EXPECT_EQ(std::tuple(head.flag1, head.mu, head.mv), std::tuple(DB_RATIONAL | DB_UKNOTS, 3, 7));
    EXPECT_EQ(std::tuple(head.startu, head.endu, head.startv, head.endv),
              std::tuple(0.25, 1, 0, 1.5));
    // In the middle of the patch each basis product is 0.25, so the weights 1, 1, 1, 2 give x =
    // (0.25 + 0.5) / 1.25 = 0.6, where a polynomial surface would give 0.5.
    EXPECT_THAT(point_at(surface, 0.5, 1), near({0.6, 0.6, 0}));
}

TEST(CurvesAndSurfaces, FaultyOnesAreDiscardedAndTheRunGoesOn) {
    // A spline surface of one patch still carries a filler row and column, which makes 2 x 2
    // blocks of 48 coefficients.
    const std::string zeros = params(std::vector(4 * 48, 0));
    const std::tuple<int, std::string, const char*> faults[] = {
        {126, "21,21", "Too high a degree in rational b-spline curve.\n"},
        {126, "2147483647,1", "Too high a degree in rational b-spline curve.\n"},
        {126, "1,0", "Rational b-spline curve has invalid degree.\n"},
        {126, "-9,1,0,0,1,0,0,1", "Bad knot vector in NURB curve.\n"},
        {126, "1,1,0,0,1,0,0,0,2,1", "Knot vector is not monotonically increasing.\n"},
        {126, "1,1,0,0,1,0,0,1,1,2", "Zero / negative range in knot vector.\n"},
        {126, "1,1,0,0,0,0,0,0,1,1,1,0", "Weight too small or negative in NURB curve.\n"},
        {126, "1,1,0,0,1,0,0,0,1,1,1,1,5,5,5", ""},
        {128, "1,1,0,21", "Too high a degree in rational b-spline surface.\n"},
        {128, "1,1,1,0", "Rational b-spline surface has invalid degree.\n"},
        {128, "65000,65000,1,1,0,0,1,0,0,0,0,1", "Bad knot vector in NURB Surface.\n"},
        {128, params(flat_patch, "1,1,-1,1", square), "Weight too small or negative.\n"},
        {104, "1,0,1,0,0,1,0,1,0,0,1", ""},
        {112, params("3,1,3,2,0,1,1", zeros), ""},
        {112, "3,1,3,2000000000,0,1", ""},
        {114, "3,1,0,1,0,0,1", ""},
        {114, "3,1,1,-1,0,1", ""},
        {114, params("1,1,1,1,0,1,0,1", zeros, "0,0,7"), "Alignment error reading surface data\n"},
        {118, "1,3,0,0", ""},
        {120, "3,1,0,1", "Axis entity is not type line in Surface of Revolution.\n"},
        {120, "1,1,2,2", ""},
        {122, "1,0,0,0", ""},
        {122, "99,0,0,1", ""}};
    for (const auto& [type, parameters, message] : faults) {
        // The case with 192 zeros would otherwise flood the trace.
        SCOPED_TRACE(params(type, parameters).substr(0, 60));
        iges_model model;
        // The line is DE 1, the faulty entity DE 3 and the point DE 5. The faults rely on this:
        // 120 with the axis 3 names itself as its axis, and 122 with 99 refers to an entity that
        // does not exist.
        model.add(110, z_axis);
        model.add(type, parameters);
        model.add(116, "1,2,3");
        const loaded run = load_iges(model, {"-d2"});
        EXPECT_EQ(run.status, 0);
        // An empty message is found in any output, so those cases check the counts alone.
        EXPECT_THAT(run.out + run.err, HasSubstr(message));
        EXPECT_THAT(run.counted(type), Pair(0, 1));
        // The line and the point must survive on either side of the fault.
        EXPECT_EQ(run.dsn.items.size(), 3U);  // with the Layer
    }
}

TEST(Conic, ALargeEllipseIsTransformedWithItsWeightsUnchanged) {
    iges_model model;
    // The conic is x^2/300^2 + y^2/200^2 = 1 at z = 2, from (300, 0) to (0, 200). Its coefficients
    // are as small as 1.1e-5, which must not be mistaken for zero.
    model.add(104, params(1 / 90000.0, 0, 1 / 40000.0, "0,0,-1,2,300,0,0,200"),
              {.form = 1, .matrix = model.add(124, mirror_and_lift)});
    const auto curve = only<ncurve_body>(load_iges(model));
    EXPECT_THAT(curve.points, ElementsAre(near({-300, 0, 12}, 1e-6), near({-300, 200, 12}, 1e-6),
                                          near({0, 200, 12}, 1e-6)));
    // A quarter of an ellipse is one rational quadratic whose middle weight is cos(45 degrees).
    EXPECT_NEAR(curve.weights.at(1), std::sqrt(0.5), 1e-9);
}

// (s, s^2, 0) for s up to 1, then a corner and 2 along z.
std::string cornered_spline(int type) {
    // The header ends with two segments and the breakpoints 5, 6, 8. Twelve coefficients follow
    // for each segment, in rising powers for x, y and z; the second segment is (1, 1, s) for s up
    // to 2.
    return params(type, "0,3,2,5,6,8", "0,1,0,0,0,0,1,0,0,0,0,0", "1,0,0,0,1,0,0,0,0,1,0,0");
}

TEST(SplineCurve, IsSplitAtACornerUnlessItIsLinearOrSwept) {
    iges_model model;
    model.add(112, cornered_spline(3), {.matrix = model.add(124, mirror_and_lift)});
    model.add(112, cornered_spline(1));
    model.add(122, params(model.add(112, cornered_spline(3), member), "4,0,0"));
    const loaded run = load_iges(model);

    const auto splines = run.dsn.all<spline_body>();
    ASSERT_EQ(splines.size(), 2U);
    EXPECT_THAT(point_at(splines[0], 0.5), near({-0.5, 0.25, 10}));
    EXPECT_THAT(point_at(splines[1], 1), near({-1, 1, 12}));
    EXPECT_THAT(only<db_pline>(run).points, ElementsAre(vec3{}, vec3{1, 1, 0}, vec3{1, 1, 2}));
    // The swept spline stays in one piece and keeps its breakpoints as u: 7 is 1 into the second
    // segment, at (1, 1, 1), and half of the sweep by (4, 0, 0) adds 2 to x.
    EXPECT_THAT(point_at(only<nsurf_body>(run), 7, 0.5), near({3, 1, 1}));
}

// (u, v, u v^2) on two patches, with the breakpoints 0, 2, 5 in u and 0, 1 in v.
std::string spline_surface(int type) {
    std::vector<double> coefficients;
    // The pass for 5 supplies the filler row behind the last patch; the second 48 values of each
    // pass are the filler in v.
    for (const double u : {0, 2, 5}) {
        std::array<double, 96> patch_and_filler{u, 1};
        patch_and_filler[16 + 4] = 1;
        // Powers of s vary fastest, so entry 8 belongs to t^2 and entry 9 to s t^2. Together they
        // give z = (u + s) t^2.
        patch_and_filler[32 + 8] = u;
        patch_and_filler[32 + 9] = 1;
        coefficients.insert(coefficients.end(), patch_and_filler.begin(), patch_and_filler.end());
    }
    return params(type, "1,2,1,0,2,5,0,1", coefficients);
}

TEST(SplineSurface, BecomesASurfaceAMeshOrANurb) {
    iges_model model;
    model.add(114, spline_surface(3), {.matrix = model.add(124, mirror_and_lift)});
    model.add(114, spline_surface(1));
    // The surface at (3.5, 0.5) is (3.5, 0.5, 0.875) before the matrix. The native grid counts
    // patches instead, so there the same place has u = 1.5, halfway from 2 to 5.
    const vec3 inside{-3.5, 0.5, 10.875};

    const loaded native = load_iges(model);
    EXPECT_THAT(point_at(only<surface_body>(native), 1.5, 0.5), near(inside));
    EXPECT_THAT(only<db_lmesh>(native).points.at(4), near({2, 1, 2}));

    const auto nurbs = load_iges(model, {"-n"}).dsn.all<nsurf_body>();
    ASSERT_EQ(nurbs.size(), 2U);
    EXPECT_THAT(point_at(nurbs[0], 3.5, 0.5), near(inside));
}

TEST(SweptSurface, AMirrorTurnsTheSenseOfARevolution) {
    iges_model model;
    const int axis = model.add(110, z_axis, member);
    const int line = model.add(110, "2,0,0,2,0,1", member);
    model.add(120, params(axis, line, 1.5, 0.5), {.matrix = model.add(124, mirror_and_lift)});
    const loaded run = load_iges(model, {"-d2"});
    // Turning the mirrored line about the axis, which still points up, would give y = -2 sin(1).
    // The expected point is the mirror image of the unmirrored surface.
    EXPECT_THAT(point_at(only<nsurf_body>(run), 1, 1),
                near({-2 * std::cos(1), 2 * std::sin(1), 11}));
    EXPECT_THAT(run.out, HasSubstr("Starting angle is greater than ending angle"));
    EXPECT_THAT(run.dsn.all<db_line>(), IsEmpty());
}

TEST(SweptSurface, AProfileWithAGapGivesASurfaceForEachMember) {
    // The scale of 10 makes these gaps 0.0009 and 0.0011 in the design, just inside and just
    // outside what is joined.
    for (const auto& [gap, surfaces] : {std::pair{0.00009, 1U}, {0.00011, 2U}}) {
        iges_model model;
        model.global = global_parameters(10);
        const int line = model.add(110, params("3,0,0", 1 + gap, "0,0"), member);
        const int arc = model.add(100, "0,0,0,1,0,0,1", member);
        model.add(122, params(model.add(102, params(2, line, arc), member), "3,0,2"));
        const auto found = load_iges(model).dsn.all<nsurf_body>();
        ASSERT_EQ(found.size(), surfaces);
        // The sweep runs from the profile's start (3, 0, 0) to (3, 0, 2). The arc alone must be
        // moved by the same (0, 0, 2), not by a vector taken from its own start.
        EXPECT_THAT(point_at(found.back(), found.back().head.endu, 1), near({0, 10, 20}));
    }
}

TEST(SweptSurface, PointsInAProfileArePassedOver) {
    iges_model model;
    const int point = model.add(116, "1,0,0", member);
    const int no_length = model.add(110, "1,0,0,1,0,0", member);
    const int arc = model.add(100, "0,0,0,1,0,0,1", member);
    model.add(122, params(model.add(102, params(3, point, no_length, arc), member), "1,0,2"));
    // With nothing but a line of no length to sweep, the entity is discarded, which is the second
    // number of the pair below.
    model.add(122, params(no_length, "1,0,2"));
    const loaded run = load_iges(model);
    EXPECT_THAT(run.counted(122), Pair(1, 1));
    EXPECT_THAT(point_at(only<nsurf_body>(run), 1, 1), near({0, 1, 2}));
}

TEST(SweptSurface, ARuledSurfaceJoinsReversedRailsAndMayEndInAPoint) {
    iges_model model;
    const int arc = model.add(100, "0,0,0,1,0,-1,0", member);
    // The flag 1 reverses the second rail, so the arc's start (1, 0, 0) is joined to the line's
    // end (1, 0, 3).
    model.add(118, params(arc, model.add(110, "-1,0,3,1,0,3", member), "1,0"), {.form = 1});
    model.add(118, params(arc, model.add(116, "0,0,4", member), "0,0"), {.form = 1});
    model.add(118, params(arc, model.add(110, "0,0,4,0,0,4", member), "0,0"), {.form = 1});
    const auto surfaces = load_iges(model).dsn.all<nsurf_body>();
    ASSERT_EQ(surfaces.size(), 3U);
    EXPECT_EQ(surfaces[2].points, surfaces[1].points);
    EXPECT_THAT(point_at(surfaces[0], 0, 0.5), near({1, 0, 1.5}));
    EXPECT_THAT(point_at(surfaces[1], 0.5, 0.5), near({0, 0.5, 2}));
}

TEST(CurvesAndSurfaces, ACollapsedEdgeIsCutOffUnlessThatIsSwitchedOff) {
    iges_model model;
    const int slant = model.add(110, "3,0,0,0,0,4", member);
    model.add(120, params(model.add(110, z_axis, member), slant, 0, 1));
    model.add(118,
              params(model.add(100, "0,0,0,3,0,0,3", member), model.add(116, "0,0,4", member)));
    model.add(128, "1,1,1,1,0,0,1,0,0,0,0,1,1,0,0,1,1,1,1,1,1,3,0,0,0,3,0,0,0,4,0,0,4");
    // By default the apex is missed by 0.0004; with the setting at 0 the surface reaches it.
    for (const auto& [setting, cut] : {std::pair{"", 0.0004}, {"FixDegenerateSurf 0\n", 0.0}}) {
        const auto cones = load_iges(model, {}, setting).dsn.all<nsurf_body>();
        ASSERT_EQ(cones.size(), 3U);
        for (const nsurf_body& cone : cones) {
            // The slant collapses at the end of u, the other two surfaces at the end of v, so this
            // corner lies on the collapsed edge of all three.
            const vec3 corner = point_at(cone, cone.head.endu, cone.head.endv);
            EXPECT_NEAR(vec_distance(corner, {0, 0, 4}), cut, 1e-7);
        }
    }
}

}  // namespace
}  // namespace quintor::test
