// Planes, offset surfaces and trimmed surfaces, from the file to the table.

#include "../evaluate/shapes.h"
#include "../nurb/reference.h"
#include "judge.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

// Builds small IGES models in memory, loads them through the translator and checks the drawing
// that results. Helpers add curves, boundaries and faces to an iges_model, load_iges turns it into
// a loaded result, and judge_faces measures area, centroid, loops and splines of the faces in its
// dsn. Expected areas come from elementary geometry, so a test can tell which curve trimmed the
// face without reading its splines. Entities must be added before those that refer to them,
// because the references are the numbers returned by the add calls. Where geometry alone is not
// enough, tests also check the per-type counts, the messages and the links left in the items.
constexpr double project_tol = 0.0004;
// The pairs compare with loaded::counted: first the entities of a type that were translated, then
// those that were discarded.
constexpr std::pair translated(1, 0);
constexpr std::pair discarded(0, 1);
// Marks an entity as subordinate, so that it serves the entity that refers to it and is not
// expected in the drawing on its own.
const de_fields part = {.status = subordinate};

// Gives the corners counterclockwise at z = 0 without repeating the first one; add_polygon
// supplies the closing side.
std::vector<vec3> square(double low, double high) {
    return {{low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}};
}

// Start and end are the same point, (x + radius, y), which in an IGES arc means the full circle.
// The point matters where a test looks at the first record of a spline.
int add_circle(iges_model& model, double x, double y, double radius) {
    return model.add(100, params(0, x, y, x + radius, y, x + radius, y), part);
}

// The size check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a
// value. The test therefore runs on after a failure, and the empty judged_face keeps front() from
// being called on an empty vector.
judged_face only_face(const loaded& result) {
    const auto faces = judge_faces(result.dsn, 2 * project_tol);
    EXPECT_EQ(faces.size(), 1U) << result.out;
    return faces.empty() ? judged_face{} : faces.front();
}

TEST(TrimmedSurface, ItsSplinesAreLinkedAndFlaggedLoopByLoop) {
    iges_model model;
    const int base = add_surface(model, rectangle(10, 10));
    // The corners run clockwise, against the usual sense of an outer loop. The legs are 8 long, so
    // the triangle has area 32, and the unit circle at (3, 3) lies inside it.
    const int clockwise = add_polygon(model, {{1, 1, 0}, {1, 9, 0}, {9, 1, 0}});
    const int outer = add_boundary(model, 0, clockwise);
    const int hole = add_boundary(model, 0, add_circle(model, 3, 3, 1));
    // The list of holes starts with a 0, which has to be reported and passed over while the real
    // hole after it still counts.
    add_face(model, base, outer, {0, hole}, {.level = 7, .color = 2});
    const loaded result = load_iges(model, {"-d2"}, "PrintLinks 1");

    const judged_face face = only_face(result);
    EXPECT_NEAR(face.area, 32 - pi, 0.002);
    std::vector<int> flags;
    for (const spline_body& spline : face.splines) flags.push_back(spline.inter->head.flags);
    // Four values for four splines: three sides of the triangle and one circle. The order matters
    // here, since the flags depend on the place of a spline in its loop and on the kind of loop.
    EXPECT_THAT(flags, ElementsAre(0x1030, 0x1020, 0x1032, 0x1032));
    const db_gen_header spline = result.dsn.items.rbegin()[1].header;
    // Level 7 and color 2 were given to the face alone, so this shows that its splines take them
    // over; the color arrives as 12.
    EXPECT_EQ(spline, (db_gen_header{DB_SPLINE, DB_HAS_INTER, 7, 12}));
    EXPECT_EQ(result.dsn.items.back().header, db_gen_header{DB_COMP});
    // Only the two real boundaries are counted. The 0 in the list of holes does not add a
    // discarded one.
    EXPECT_EQ(result.counted(142), std::pair(2, 0));
    EXPECT_EQ(result.counted(110), std::pair(3, 0));
    EXPECT_THAT(result.out, HasSubstr("has 0 as boundary number for hole #0\n"));
    EXPECT_THAT(result.out, HasSubstr(" Using boundary type XYZ\n"));
    EXPECT_THAT(result.out, HasSubstr("(type 144) created as Composite"));
}

TEST(TrimmedSurface, TrimOptionChoosesTheForm) {
    // By option: on an open surface for the preferences 0 to 2, and then on a closed one.
    const std::array<std::string, 6> chosen = {"xuxx", "uuxx", "xxxx", "uuuu", "xuxu", "xxxu"};
    iges_model model;
    for (const auto& [preference, closed] :
         {std::pair{0, false}, {1, false}, {2, false}, {2, true}}) {
        const int base =
            add_surface(model, closed ? revolved(db_line{{}, {1, 0, 0}}) : rectangle(1, 1));
        // The two forms differ in their number of sides, three here and five in space, so the
        // number of splines in a face later tells which form was used.
        const int uv = add_polygon(model, {{0.1, 0.1, 0}, {0.2, 0.1, 0}, {0.1, 0.2, 0}});
        const int xyz = add_polygon(
            model, {{0.1, 0.1, 0}, {0.5, 0.1, 0}, {0.6, 0.3, 0}, {0.5, 0.5, 0}, {0.1, 0.5, 0}});
        add_face(model, base, add_boundary(model, uv, xyz, preference));
    }
    for (int option = 0; option < 6; ++option) {
        const loaded result = load_iges(model, {}, "TrimOption " + params(option));
        std::string forms;
        for (const judged_face& face : judge_faces(result.dsn, 2 * project_tol)) {
            // One letter per face in the order they were added. Option 0 gives "xuxx": the face
            // with preference 1 uses the parameter curve and the other three use the curve in
            // space.
            forms += face.splines.size() == 3 ? 'u' : 'x';
        }
        EXPECT_EQ(forms, chosen[option]) << option;
        // Four faces with 3 + 5 lines each make 32. Lines of the form that was not chosen count as
        // translated too, yet none of them may be drawn.
        EXPECT_EQ(result.counted(110), std::pair(32, 0));
        EXPECT_THAT(result.dsn.all<db_line>(), IsEmpty());
    }
}

TEST(TrimmedSurface, ParametersOfASurfaceOfRevolutionAreAngles) {
    iges_model model;
    const int axis = model.add(110, "0,0,0,0,1,0", part);
    // The arc runs counterclockwise from (0, -2) through (2, 0) to (0, 2), so its angle goes from
    // -pi/2 to pi/2, or from 3 pi/2 to 5 pi/2 when counted from zero upward.
    const int half_circle = model.add(100, "0,0,0,0,-2,0,2", part);
    const int ball = model.add(120, params(axis, half_circle, 0.0, two_pi), part);
    // The same patch is given twice, one full turn apart in the first parameter, since both ways
    // of counting the arc's angle must lead to the same face.
    for (const double turn : {0.0, two_pi}) {
        const int uv = add_polygon(model, {{turn - 0.3, 0.4, 0},
                                           {turn + 1.2, 0.4, 0},
                                           {turn + 1.2, 1.2, 0},
                                           {turn - 0.3, 1.2, 0}});
        add_face(model, ball, add_boundary(model, uv, 0));
    }
    const auto faces = judge_faces(load_iges(model).dsn, 2 * project_tol);
    ASSERT_EQ(faces.size(), 2U);
    for (const judged_face& face : faces) {
        // Area on a sphere is the squared radius times the turn times the difference in the sine
        // of latitude: 4 * 0.8 * (sin 1.2 - sin(-0.3)), about 3.93.
        EXPECT_NEAR(face.area, 4 * 0.8 * (std::sin(1.2) + std::sin(0.3)), 1e-3);
    }
}

TEST(TrimmedSurface, ParametersOffTheSurfaceGiveWayToTheCurveInSpace) {
    iges_model model;
    const int base = add_surface(model, rectangle(10, 10));
    // The parameters of the rectangle run from 0 to 1, so a square from 0.5 to 2 leaves the
    // surface. The preference 1 asks for it all the same, and the area of 4 can only come from the
    // square from 1 to 3 in space.
    const int uv = add_polygon(model, square(0.5, 2));
    add_face(model, base, add_boundary(model, uv, add_polygon(model, square(1, 3)), 1));
    EXPECT_NEAR(only_face(load_iges(model)).area, 4, 1e-5);
}

TEST(TrimmedSurface, ParametersGoOnBeyondTheSeam) {
    // The strips are 2 radians wide and start at different places around the seam: -1 straddles
    // it, -2 ends on it, 5 runs past two_pi to 7, and the others lie whole turns away.
    for (const double from : {-1.0, -two_pi, -2.0, 5.0, 3 * two_pi}) {
        iges_model model;
        const int tube = model.add(120,
                                   params(model.add(110, "0,0,0,0,0,1", part),
                                          model.add(110, "1,0,0,1,0,3", part), 0.0, two_pi),
                                   part);
        const int uv =
            add_polygon(model, {{0, from, 0}, {1, from, 0}, {1, from + 2, 0}, {0, from + 2, 0}});
        add_face(model, tube, add_boundary(model, uv, 0));
        const judged_face face = only_face(load_iges(model));
        // The strip covers the full height of 3 and 2 radians at radius 1, which gives 6 wherever
        // it starts.
        EXPECT_NEAR(face.area, 6, 0.005) << from;
        // The area is the same for every start, so the centroid has to show that the strip sits at
        // the right angle. An arc of 2 radians has its centroid at sin(1) / 1 from the axis, in
        // the direction of its middle, from + 1.
        EXPECT_THAT(
            face.centroid,
            near({std::sin(1) * std::cos(from + 1), std::sin(1) * std::sin(from + 1), 1.5}, 0.005));
    }
}

TEST(TrimmedSurface, AFormWithAGapGivesWayToAClosedOne) {
    iges_model model;
    const int base = add_surface(model, rectangle(10, 10));
    // Two sides of a square, left open. Closing them with a straight line would give a triangle of
    // area 2, while the closed parameter square, 0.1 to 0.3 of 10, gives the expected 4 even
    // though the preference 2 picks the curve in space.
    const int two_sides = add_curve(model, make_pline({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}}));
    add_face(model, base, add_boundary(model, add_polygon(model, square(0.1, 0.3)), two_sides, 2));
    EXPECT_NEAR(only_face(load_iges(model)).area, 4, 1e-5);
}

TEST(TrimmedSurface, AFaceSmallerThanProjectTolIsKept) {
    iges_model model;
    const double radius = project_tol / 10;
    add_face(model, add_surface(model, rectangle(1, 1)),
             add_boundary(model, 0, add_circle(model, 0.5, 0.5, radius)));
    // The area is divided by the squared radius because the face itself measures only about 5e-9,
    // which an absolute comparison could not tell from nothing.
    EXPECT_NEAR(only_face(load_iges(model)).area / (radius * radius), pi, 0.2);
}

TEST(TrimmedSurface, ATubeThinnerThanTheTolerancesKeepsItsSeam) {
    // The radius is 0.0006, less than the 0.0008 that only_face passes to judge_faces, so points
    // right across the tube are hardly further apart than the tolerance.
    constexpr double radius = 1.5 * project_tol;
    iges_model model;
    std::vector<int> members;
    // Each pass adds a ring and then the seam line away from it, up from z = 0 and down from z =
    // 1, so the members form one loop: ring, seam, ring, seam.
    for (const double z : {0.0, 1.0}) {
        members.push_back(
            add_curve(model, db_arc{{0, 0, z}, {0, 0, 1}, {1, 0, 0}, two_pi, radius}));
        members.push_back(add_curve(model, db_line{{radius, 0, z}, {radius, 0, 1 - z}}));
    }
    const int outer = add_boundary(model, 0, add_composite(model, members));
    add_face(model, add_surface(model, cylinder(radius, 1)), outer);
    EXPECT_NEAR(only_face(load_iges(model)).area / radius, two_pi, 0.05);
}

TEST(TrimmedSurface, ACoarseSendersCurvesStillMeetAtTheSeam) {
    // 60 * 0.0004 is 0.024, far more than project_tol. The seam lines below start and end on
    // either side of y = 0, off by 0.024 and by twice that, so no end meets its ring exactly.
    constexpr double miss = 60 * project_tol;
    iges_model model;
    const auto rim = [&](double z) {
        return add_curve(model, db_arc{{0, 0, z}, {0, 0, 1}, {1, 0, 0}, two_pi, 20});
    };
    const int members = add_composite(
        model, {rim(0), add_curve(model, db_line{{20, miss, 0}, {20, -miss, 30}}), rim(30),
                add_curve(model, db_line{{20, 2 * miss, 30}, {20, -2 * miss, 0}})});
    add_face(model, add_surface(model, cylinder(20, 30)), add_boundary(model, 0, members));
    // The whole wall of the cylinder: 2 pi * 20 * 30.
    EXPECT_NEAR(only_face(load_iges(model)).area, 1200 * pi, 3);
}

TEST(TrimmedSurface, ASeamThatMissesItsRingsLeavesTheBandBetweenThem) {
    constexpr double miss = 60 * project_tol;
    iges_model model;
    const auto rim = [&](double z) {
        return add_curve(model, db_arc{{0, 0, z}, {0, 0, 1}, {1, 0, 0}, two_pi, 20});
    };
    const auto seam = [&](double from, double to) {
        return add_curve(model, db_line{{20, 0, from}, {20, 0, to}});
    };
    // The seam stops 0.024 short of both rings, so the loop has gaps along the axis rather than
    // around it.
    const int members =
        add_composite(model, {rim(0), seam(miss, 30 - miss), rim(30), seam(30 - miss, miss)});
    add_face(model, add_surface(model, cylinder(20, 30)), add_boundary(model, 0, members));
    // The tolerance of 3 is just tight enough. Cutting the face at the seam's end instead of the
    // ring would lose 2 pi * 20 * 0.024, about 3.02, at one end alone.
    EXPECT_NEAR(only_face(load_iges(model)).area, 1200 * pi, 3);
}

TEST(TrimmedSurface, ASplineSurfaceKeepsItsOwnParameters) {
    // x = u and y = v, with the breakpoints 0, 2, 5 and 0, 4.
    std::string patches;
    // There are (2 + 1) * (1 + 1) = 6 patches, as the format wants one extra row and column beyond
    // the 2 by 1 real ones. The second index runs fastest, so each start value of x comes twice.
    for (const double x : {0.0, 0.0, 2.0, 2.0, 5.0, 5.0}) {
        std::vector<double> coefficients(48);
        // The 48 coefficients are 16 each for x, y and z. Entry 0 is the constant of x, entry 1
        // its linear term in u, and entry 16 + 4 the linear term of y in v. They count from the
        // start of the patch, hence the x of its breakpoint.
        coefficients[0] = x;
        coefficients[1] = coefficients[16 + 4] = 1;
        patches += "," + params(coefficients);
    }
    iges_model model;
    const int base = model.add(114, "3,1,2,1,0,2,5,0,4" + patches, part);
    // The circle is given in the surface's parameters and spans u from 1.5 to 3.5, across the
    // breakpoint at 2. With parameters rescaled to run evenly or from 0 to 1, it would be
    // misplaced or distorted.
    add_face(model, base, add_boundary(model, add_circle(model, 2.5, 2, 1), 0));
    for (const arguments& options : {arguments{}, {"-n"}}) {
        const judged_face face = only_face(load_iges(model, options));
        EXPECT_NEAR(face.area, pi, 0.002);
        EXPECT_THAT(face.centroid, near({2.5, 2, 0}, 1e-3));
        // The circle starts at u = 2.5 + 1 = 3.5, which is the first parameter expected with -n.
        // Without options the first record is at 1.5, while area and centroid stay the same.
        EXPECT_NEAR(face.splines.at(0).inter->records[0].uv0[0], options.empty() ? 1.5 : 3.5, 1e-5);
    }
}

TEST(TrimmedSurface, APlaneAsItsBaseIsSizedToIt) {
    iges_model model;
    // Maps (x, y, z) to (x, -z, y + 5). It is set on the face only, so it has to reach the plane
    // and both boundaries together.
    const int lift = model.add(124, "1,0,0,0,0,0,-1,0,0,1,0,5", part);
    const int plane = model.add(108, "0,0,-2,0,0,0,0,9,0", part);
    const int outer = add_boundary(model, 0, add_polygon(model, square(1, 5)));
    const int hole = add_boundary(model, 0, add_circle(model, 3, 3, 1));
    add_face(model, plane, outer, {hole}, {.matrix = lift});
    const loaded result = load_iges(model);
    const judged_face face = only_face(result);
    EXPECT_NEAR(face.area, 16 - pi, 0.002);
    // The hole is concentric with the square, so the centroid stays at (3, 3, 0), which the matrix
    // takes to (3, 0, 3 + 5).
    EXPECT_THAT(face.centroid, near({3, 0, 8}, 1e-3));
    EXPECT_EQ(result.counted(108), translated);
    // A plane that serves as a base must not also be drawn as the square that stands for an
    // unbounded plane.
    EXPECT_THAT(result.dsn.all<db_pline>(), IsEmpty());
}

TEST(TrimmedSurface, APlaneAsItsBaseMayBeFarAway) {
    iges_model model;
    // The same distance gets a free-standing plane discarded, as the tests of Plane show. As a
    // base it is kept, since the boundary tells where on the plane the face lies.
    const int far = model.add(108, "0,0,1,20000,0,0,0,0,0", part);
    const int outer = add_polygon(model, {{0, 0, 20000}, {2, 0, 20000}, {0, 3, 20000}});
    add_face(model, far, add_boundary(model, 0, outer));
    EXPECT_NEAR(only_face(load_iges(model)).area, 3, 1e-5);
}

TEST(TrimmedSurface, AHugeFlatBaseIsReplaced) {
    iges_model model;
    const int base = add_surface(model, rectangle(101, 50));
    const int uv = add_polygon(model, square(0, 1));
    // The parameter square covers the whole base and the curve in space only 2 by 2, so the area
    // shows which was used. Preference 1 picks the parameters, but these lose their meaning once
    // the base is replaced.
    add_face(model, base, add_boundary(model, uv, add_polygon(model, square(1, 3)), 1));

    const loaded resized = load_iges(model, {}, "ExtendPlane 0.5");
    EXPECT_NEAR(only_face(resized).area, 4, 1e-5);
    EXPECT_TRUE(resized.dsn.items.at(1).deleted());
    const surface_body plane = resized.dsn.all<surface_body>().at(0);
    // The new plane spans the curve in space, 1 to 3, widened by the ExtendPlane of 0.5 on each
    // side.
    EXPECT_THAT(plane.nodes.front().p, near({0.5, 0.5, 0}));
    EXPECT_THAT(plane.nodes.back().p, near({3.5, 3.5, 0}));

    // Either setting keeps the original base: the first turns the replacement off, the second
    // raises the limit above the side of 101. The parameter curve then applies, and the face is
    // all of 101 * 50 = 5050.
    for (const char* setting : {"ResizePlanarSurf 0", "MaxPlaneSize 102"}) {
        EXPECT_NEAR(only_face(load_iges(model, {}, setting)).area, 5050, 1e-3);
    }
}

TEST(TrimmedSurface, WithoutAnOuterBoundaryItReachesTheEdges) {
    iges_model whole;
    add_face(whole, add_surface(whole, rectangle(4, 4)), 0);
    const loaded result = load_iges(whole);
    EXPECT_EQ(result.counted(144), translated);
    // Nothing follows the surface, so no splines or composite were made for a face that has no
    // boundary at all.
    EXPECT_EQ(result.dsn.items.back().header.type, DB_NSURF);

    iges_model pierced;
    const int hole = add_boundary(pierced, 0, add_circle(pierced, 2, 2, 1));
    add_face(pierced, add_surface(pierced, rectangle(4, 4)), 0, {hole});
    EXPECT_NEAR(only_face(load_iges(pierced)).area, 16 - pi, 0.002);
}

TEST(TrimmedSurface, AGapIsBridgedAndSpecksArePassedOver) {
    iges_model model;
    // The point and the line of no length add nothing to the loop. The last line is given from (1,
    // 2) to (3, 2) and has to be run backwards; joined as it stands, the bridges would cross
    // instead of closing a 2 by 1 rectangle.
    const int members = add_composite(
        model, {model.add(110, "1,1,0,3,1,0", part), model.add(116, "3,1,0", part),
                model.add(110, "3,1,0,3,1,0", part), model.add(110, "1,2,0,3,2,0", part)});
    add_face(model, add_surface(model, rectangle(4, 4)), add_boundary(model, 0, members));
    EXPECT_NEAR(only_face(load_iges(model)).area, 2, 1e-5);
}

TEST(TrimmedSurface, HolesOfNoSizeTakeNothingAway) {
    iges_model model;
    const int base = add_surface(model, rectangle(4, 4));
    const int outer = add_boundary(model, 0, add_polygon(model, square(0, 3)));
    const int dot = add_boundary(model, 0, add_circle(model, 2, 2, 1e-5));
    // Two corners make a line out and back, a closed loop that encloses nothing.
    const int slit = add_boundary(model, 0, add_polygon(model, {{1, 1, 0}, {2, 1, 0}}));
    add_face(model, base, outer, {dot, slit});
    const judged_face face = only_face(load_iges(model));
    EXPECT_NEAR(face.area, 9, 1e-5);
    // The area alone would hardly notice the dot, so the number of loops shows that neither hole
    // left one behind.
    EXPECT_EQ(face.loops, 1U);
}

TEST(TrimmedSurface, OneThatLosesABoundaryIsDiscarded) {
    using make_hole = int (*)(iges_model&);
    const std::vector<std::pair<make_hole, const char*>> holes = {
        {[](iges_model& m) { return add_boundary(m, 0, 0); }, "Invalid trim boundary.\n"},
        {[](iges_model& m) { return add_boundary(m, 0, 1); }, "Invalid trim boundary.\n"},
        {[](iges_model& /*m*/) { return 9999; }, ""},
        {[](iges_model& m) { return add_boundary(m, 0, add_circle(m, 20, 2, 1)); }, ""},
        {[](iges_model& m) { return add_boundary(m, 0, m.add(110, "1,1,0,2,2,0", part)); }, ""},
        {[](iges_model& m) {
             // Two sides are sound and the third member does not exist. Unlike a mere gap between
             // members, a lost member is not bridged but costs the whole boundary.
             const int members = add_composite(
                 m, {m.add(110, "1,1,0,2,1,0", part), m.add(110, "2,1,0,2,2,0", part), 9999});
             return add_boundary(m, 0, members);
         },
         ""},
        {[](iges_model& m) {
             // A sawtooth with 2 + 495 = 497 corners and as many sides. With the 4 sides of the
             // outer boundary, the face would need 501 splines.
             std::vector<vec3> saw = {{3, 1, 0}, {1, 1, 0}};
             for (int i = 0; i < 495; ++i) saw.push_back({1 + i / 250.0, 2.0 + i % 2, 0});
             return add_boundary(m, 0, add_polygon(m, saw));
         },
         "Can't use any more trim boundaries.\n"}};
    for (const auto& [hole, message] : holes) {
        iges_model model;
        const int base = add_surface(model, rectangle(4, 4));
        const int outer = add_boundary(model, 0, add_polygon(model, square(0, 4)));
        // The outer boundary is sound and comes first, so the failure strikes when part of the
        // trimming has already been prepared.
        add_face(model, base, outer, {hole(model)});
        const loaded result = load_iges(model);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.counted(144), discarded);
        EXPECT_THAT(result.out, HasSubstr(message));
        EXPECT_THAT(result.dsn.all<composite_body>(), IsEmpty());
        // The surface and the outer splines stay in the drawing, so the links between them must be
        // undone: the surface points to no boundary and the first spline to no next one.
        EXPECT_EQ(result.dsn.all<nsurf_body>().at(0).head.bnd, 0U);
        EXPECT_EQ(result.dsn.all<spline_body>().at(0).inter->head.next0, 0U);
    }
}

TEST(TrimmedSurface, WithoutItsBaseTheBoundariesArePlainCurves) {
    iges_model model;
    // With all coefficients zero the plane has no normal, so there is nothing to trim.
    const int plane = model.add(108, "0,0,0,0,0,0,0,0,0", part);
    add_face(model, plane, add_boundary(model, 0, add_polygon(model, square(0, 1))));
    const loaded result = load_iges(model);
    EXPECT_THAT(result.out, HasSubstr("Invalid data for a plane.\n"));
    EXPECT_EQ(result.counted(144), discarded);
    EXPECT_EQ(result.counted(108), discarded);
    // The sides are marked subordinate, yet they are drawn as lines once the face they belong to
    // cannot be made.
    EXPECT_EQ(result.dsn.all<db_line>().size(), 4U);
}

TEST(Plane, AnUnboundedOneIsASquareInIt) {
    iges_model model;
    for (const char* display_point : {"5,6,3", "5,6,9", "5,6,-9"}) {
        // The equation 2z = 6 puts the plane at z = 3. Only the first display point lies on it;
        // the other two are above and below.
        model.add(108, params(std::string("0,0,2,6,0"), std::string(display_point), 77));
    }
    model.add(108, "0,0,1,20000,0,0,0,0,0");
    const loaded result = load_iges(model);
    // The plane at a distance of 20000 is the one discarded.
    EXPECT_EQ(result.counted(108), std::pair(3, 1));
    const auto squares = result.dsn.all<db_pline>();
    ASSERT_EQ(squares.size(), 3U);
    // The square reaches 1 to each side of the display point (5, 6), whatever the given size of
    // 77, and repeats its first corner to close.
    EXPECT_THAT(squares[0].points, ElementsAre(near({4, 5, 3}), near({6, 5, 3}), near({6, 7, 3}),
                                               near({4, 7, 3}), near({4, 5, 3})));
    // A display point off the plane is not used. The square is centered on (0, 0, 3) instead, the
    // point of the plane nearest the origin.
    EXPECT_THAT(squares[1].points[0], near({-1, -1, 3}));
    EXPECT_THAT(squares[2].points[0], near({-1, -1, 3}));
}

TEST(Plane, ABoundedOneIsAFace) {
    iges_model model;
    model.add(108, params(0, 0, 1, 0, add_circle(model, 7, 8, 2), 0, 0, 0, 0), {.form = 1});
    const loaded result = load_iges(model);
    EXPECT_NEAR(only_face(result).area, 4 * pi, 0.005);
    // The base starts at the circle's own extent, (7 - 2, 8 - 2), with no margin added.
    EXPECT_THAT(result.dsn.all<surface_body>().at(0).nodes.front().p, near({5, 6, 0}));
    EXPECT_EQ(result.counted(108, 1), translated);
    EXPECT_THAT(result.dsn.all<db_arc>(), IsEmpty());

    // Without a face, the curve is still drawn where the plane is.
    iges_model moved;
    // Moves by 4 along z. It belongs to the plane, not to the circle, so the arc's center shows
    // whether the curve went along.
    const int shift = moved.add(124, "1,0,0,0,0,1,0,0,0,0,1,4");
    moved.add(108, params(0, 0, 1, 0, add_circle(moved, 7, 8, 2), 0, 0, 0, 0),
              {.form = 1, .matrix = shift});
    const loaded plain = load_iges(moved, {}, "ConvertBoundedPlane 0");
    EXPECT_EQ(plain.dsn.all<db_pline>().size(), 1U);
    ASSERT_EQ(plain.dsn.all<db_arc>().size(), 1U);
    EXPECT_THAT(plain.dsn.all<db_arc>().at(0).center, near({7, 8, 4}));

    // Each instance of a subfigure that lists the plane draws its curve too.
    iges_model twice;
    const int plane = twice.add(108, params(0, 0, 1, 0, add_circle(twice, 7, 8, 2), 0, 0, 0, 0),
                                {.form = 1, .status = subordinate});
    // The subfigure lists only the plane. The circle is reached through it and so has to be placed
    // with each instance, at z = 10 and z = 20.
    const int definition = twice.add(308, params(0, "5HPLANE", 1, plane));
    twice.add(408, params(definition, 0, 0, 10, 1));
    twice.add(408, params(definition, 0, 0, 20, 1));
    const loaded placed = load_iges(twice, {}, "ConvertBoundedPlane 0");
    EXPECT_EQ(placed.dsn.all<db_pline>().size(), 2U);
    ASSERT_EQ(placed.dsn.all<db_arc>().size(), 2U);
    EXPECT_THAT(placed.dsn.all<db_arc>().at(0).center, near({7, 8, 10}));
    EXPECT_THAT(placed.dsn.all<db_arc>().at(1).center, near({7, 8, 20}));
}

TEST(Plane, ABoundedOneTakesItsBoundaryTurnedScaledAndInAnyOrder) {
    // A turn of 0.7 about (1, 2, 2) / 3, and a move.
    const vec3 axis{1.0 / 3, 2.0 / 3, 2.0 / 3};
    const double c = std::cos(0.7);
    const double s = std::sin(0.7);
    std::vector<double> rows;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The sine part of the rotation formula. For i != j, 3 - i - j is the remaining axis,
            // and the sign is negative where j follows i in cyclic order: row 0, column 1 gets
            // -axis[2]. The test for i == j must come first, as the index would leave the vector
            // on the diagonal.
            const double cross = i == j ? 0 : ((j - i + 3) % 3 == 1 ? -1 : 1) * axis[3 - i - j];
            rows.push_back((i == j ? c : 0) + (1 - c) * axis[i] * axis[j] + s * cross);
        }
        // The move ends each row, so a row has four numbers and rows[4 * i + j] finds them again
        // below.
        rows.push_back(std::array{1.0, -2.0, 3.0}[i]);
    }
    iges_model model;
    model.global = global_parameters(2);
    const int turn = model.add(124, params(rows), part);
    const auto side = [&](vec3 from, vec3 to) { return model.add(110, params(from, to), part); };
    // The sides of a 3 by 2 rectangle, neither in order nor all in one sense. The first ends at
    // (4, 3), but the second does not touch that corner.
    const int members =
        add_composite(model, {side({1, 3, 1}, {4, 3, 1}), side({1, 1, 1}, {1, 3, 1}),
                              side({4, 1, 1}, {1, 1, 1}), side({4, 1, 1}, {4, 3, 1})});
    model.add(108, params(0, 0, 1, 1, members, 0, 0, 1, 0), {.form = 1, .matrix = turn});
    const judged_face face = only_face(load_iges(model));
    // The scale of 2 counts twice in an area: 3 * 2 * 4 = 24.
    EXPECT_NEAR(face.area, 24, 1e-4);
    const vec3 middle{2.5, 2, 1};
    vec3 turned;
    for (int i = 0; i < 3; ++i) {
        turned[i] = rows[4 * i + 3];
        for (int j = 0; j < 3; ++j) turned[i] += rows[4 * i + j] * middle[j];
    }
    // The scale applies after the matrix, so it doubles the move as well as the turned point.
    EXPECT_THAT(face.centroid, near(2 * turned, 1e-4));
}

TEST(OffsetSurface, ItsDistanceFollowsTheScale) {
    iges_model model;
    model.global = global_parameters(2);
    model.add(140, params(0, 0, -1, 0.5, add_surface(model, rectangle(3, 2))));
    const loaded result = load_iges(model);
    EXPECT_EQ(result.counted(140), translated);
    EXPECT_THAT(result.dsn.all<nsurf_body>(), IsEmpty());
    const surface_body offset = result.dsn.all<surface_body>().at(0);
    // The offset direction (0, 0, -1) is opposite to the rectangle's own normal, so the distance
    // is kept and the side is told by this flag.
    EXPECT_EQ(offset.head.normdir, DB_NORMAL_REVERSED);
    // The corner edge shows the scale in all three coordinates: 3 * 2, half of 2 * 2, and -0.5 *
    // 2.
    EXPECT_THAT(point_at(offset, 1, 0.5), near({6, 2, -1}));
}

TEST(OffsetSurface, CanBeTrimmedInTheParametersOfItsBase) {
    iges_model model;
    const int base = add_surface(model, cylinder(1, 2));
    // At half a turn (-1, 0, 0) points away from the axis, so the offset goes outward and the
    // radius becomes 1 + 0.5.
    const int offset = model.add(140, params(-1, 0, 0, 0.5, base), part);
    const int uv = add_polygon(model, {{0, 0, 0}, {0.5, 0, 0}, {0.5, pi, 0}, {0, pi, 0}});
    add_face(model, offset, add_boundary(model, uv, 0));
    // Half the height of 2 times half a turn at radius 1.5 gives 1.5 pi. The base itself would
    // give pi, and an inward offset 0.5 pi.
    EXPECT_NEAR(only_face(load_iges(model)).area, 1.5 * pi, 0.005);
}

}  // namespace
}  // namespace quintor::test
