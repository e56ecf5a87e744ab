/*
 * Checks vdaload by writing out statements whose geometry is known and evaluating the curves,
 * surfaces, arcs and points that come back. The polynomial tests rest on the change from powers to
 * Bernstein form, which one test also checks directly against binomial coefficients. The final
 * test puts one faulty statement before a good point and expects the bytes of the point alone.
 */
#include "importers/import_support.h"
#include "importers/vdaload/bernstein.h"

namespace quintor::test {
namespace {

imported vdaload(std::string_view text) { return run_import({"vdaload"}, text); }

TEST(Vdaload, CurveFollowsItsPolynomials) {
    // After the number of segments come the breaks 1, 3, 7, and then for each segment its order
    // and the coefficients of x, y and z, lowest power first. Exponents may be written with D or
    // d: -0.3D+01 is -3.
    const auto curve = vdaload(
                           "C = CURVE\n / 2, 1., 3., 7.,\n"
                           "3, 0, 1, 0,  0, 0, 1,  2, 0, 0,\n"
                           "$$ the next segment has the higher order\n"
                           "4, 1, 1, 0, 0,  1, 2, 0, -0.3D+01,  2, 0, 5d-1, 0\n")
                           .only<ncurve_body>();
    // The first segment has order 3 and is raised to the 4 of the second, hence four knots at the
    // ends and three at the break.
    EXPECT_THAT(curve.knots, ElementsAre(1, 1, 1, 1, 3, 3, 3, 7, 7, 7, 7));
    EXPECT_EQ(curve.head.startu, 1);
    EXPECT_EQ(curve.head.endu, 7);
    // Within a segment t runs from 0 to 1, so the second one, from 3 to 7, is met at 3 + 4t. With
    // t = 0 that is the join itself, where both segments give (1, 1, 2).
    for (const double t : {0.0, 0.3, 0.9}) {
        EXPECT_THAT(point_at(curve, 1 + 2 * t), near({t, t * t, 2}));
        EXPECT_THAT(point_at(curve, 3 + 4 * t),
                    near({1 + t, 1 + 2 * t - 3 * t * t * t, 2 + t * t / 2}));
    }
}

TEST(Vdaload, SurfaceFollowsItsPolynomials) {
    // Four patches of mixed orders on x = u, y = v, z = u^2 v.
    const auto surface = vdaload(
                             "S = SURF / 2, 2, 0, 1, 2, 0, 1, 2\n"
                             "3, 2,  0,1,0,0,0,0,  0,0,0,1,0,0,  0,0,0,0,0,1\n"
                             "3, 2,  1,1,0,0,0,0,  0,0,0,1,0,0,  0,0,0,1,2,1\n"
                             "4, 2,  0,1,0,0,0,0,0,0,  1,0,0,0,1,0,0,0,  0,0,1,0,0,0,1,0\n"
                             "3, 3,  1,1,0,0,0,0,0,0,0,  1,0,0,1,0,0,0,0,0,  1,2,1,1,2,1,0,0,0\n")
                             .only<nsurf_body>();
    // The highest orders are 4 in u and 3 in v. Two patches of degree 3 share a pole at their
    // join, 2 * 3 + 1 = 7, and two of degree 2 give 2 * 2 + 1 = 5.
    EXPECT_EQ(surface.head.nptsu, 7);
    EXPECT_EQ(surface.head.nptsv, 5);
    // u = 1 is the join between patches.
    for (const double u : {0.2, 1.0, 1.7}) {
        for (const double v : {0.4, 1.3}) {
            EXPECT_THAT(point_at(surface, u, v), near({u, v, u * u * v}));
        }
    }
}

TEST(Vdaload, BernsteinInverseIsAccurateAtEveryOrder) {
    for (std::size_t order = 2; order <= highest_order; ++order) {
        const std::vector<double> inverse = bernstein_inverse(order);
        for (std::size_t r = 0; r < order; ++r) {
            double expected = 1;  // C(r, k) / C(degree, k)
            for (std::size_t k = 0; k <= r; ++k) {
                // Each step turns the quotient for k - 1 into the one for k. For order 4 and r = 2
                // it runs 1, 2/3, 1/3, and the last is C(2, 2) / C(3, 2).
                if (k > 0) expected *= double(r - k + 1) / double(order - k);
                ASSERT_NEAR(inverse[r * order + k], expected, 1e-15) << order;
            }
        }
    }
}

TEST(Vdaload, CircleSweepsForward) {
    // The sweep goes forward from the first angle to the second: 90 to 30 passes 360 and makes
    // 300. Angles a whole turn apart, in either direction, give a full circle, not an empty arc.
    for (const auto& [angles, sweep] : {std::pair{"90, 200", 110.0},
                                        {"90, 30", 300.0},
                                        {"90, 450", 360.0},
                                        {"90, -270", 360.0}}) {
        const auto arc =
            vdaload(std::string("C = CIRCLE / 1,2,3, 5, 0,1,0, 0,0,1, ") + angles).only<db_arc>();
        EXPECT_THAT(arc.normal, near({1, 0, 0}));
        // The arc starts at 90 degrees, on the second axis: 5 along z from the centre (1, 2, 3).
        EXPECT_THAT(arc_end_point(arc, false), near({1, 2, 8}));
        EXPECT_NEAR(arc.angle, to_radians(sweep), 1e-12) << angles;
    }
}

TEST(Vdaload, ReadsLinesLayersAndKinds) {
    // The header's three lines are "first", the empty one and the one that looks like a POINT; the
    // comment among them is not counted. The numbers after column 72 are no part of a statement, a
    // $ may open a continued line, and POINT1 continues the FACE because of the comma before it.
    // Nothing after PART = END is read.
    const imported run = vdaload(
        "A = PSET / 1, 1, 2, 3\n"
        "PART = HEADER / 3\n  first\n\n$$ comment\nP = POINT in the header\n"
        "BODY = BEGINSET\nBEGINSET\n" +
        format_text("%-72s00000010\n", "B = PSET / 2, 1, 2, 3,") +
        "$4, 5, 6\nX = OTHER / 1\nF = FACE / A,\nPOINT1\nC = PSET / 3, 0,0,0,\n" +
        format_text("%-72s00000020\n", "$1,0,0,") +
        "1,1,0\n"
        "PART = END\nD = POINT / 0, 0, 0\n");
    // A PSET of one, two or three points becomes a point, a line or a polyline.
    EXPECT_THAT(run.types(),
                ElementsAre(DB_POINT, DB_LAYER, DB_LAYER, DB_LAYER, DB_LINE, DB_PLINE));
    const std::vector<db_layer> layers = run.all<db_layer>();
    // The layers are named after the header and the first set; the set without a name gets its
    // number.
    EXPECT_EQ(layers.at(0).name.str(), "PART");
    EXPECT_EQ(layers.at(1).name.str(), "BODY");
    EXPECT_EQ(layers.at(2).name.str(), "VDA Layer 2");
    EXPECT_EQ(run.items.back().header.layer, 2);
    EXPECT_EQ(run.only<db_line>().end, (vec3{4, 5, 6}));
    EXPECT_THAT(run.only<db_pline>().points,
                ElementsAre(vec3{0, 0, 0}, vec3{1, 0, 0}, vec3{1, 1, 0}));
    EXPECT_THAT(run.out, StartsWith("first\nP = POINT in the header\nface \n\n\n\n ****"));
    EXPECT_THAT(run.out, EndsWith(" VDA Type    Translated     Discarded \n"
                                  " --------------------------------------\n"
                                  " PSET              3              0\n"
                                  " FACE              0              1\n"
                                  " BEGINSET          2              0\n"));
}

TEST(Vdaload, DiscardsABadStatementAndNothingElse) {
    const auto repeat = [](const char* line, int count) {
        std::string text;
        while (count-- > 0) text += line;
        return text;
    };
    const std::string next = "\nP = POINT / 1, 2, 3\n";

    // One patch of order 25 raises the others to it: a grid of 65521 by 2049 poles, beyond what a
    // design file can address, from a statement of a few megabytes.
    std::string raised = "/ 2730, 86";
    for (const int breaks : {2731, 87}) {
        // There is one break more than there are patches in that direction.
        for (int k = 0; k < breaks; ++k) raised += format_text(",\n%d", k);
    }
    // The first patch has 25 by 25 zero coefficients for each coordinate. The other 234779 are
    // constants, two orders and three numbers each, which keeps the text short.
    raised += ",\n25, 25" + repeat(",\n0", 3 * 25 * 25) + repeat(",\n1, 1, 0, 0, 0", 2730 * 86 - 1);

    // Some counts are there for their size: 65537 points would pass for 1 if the count were cut to
    // 16 bits. Others disagree with the data, as the 3 points of which one coordinate is x, or
    // break a rule, as the breaks that run from 1 down to 0.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"PSET", "1, 1, 2, 3"},
        {"PSET", "/ 0"},
        {"PSET", "/ 1.5, 2, 3"},
        {"PSET", "/ 3, 1, 2, 3, 4, 5, 6, 7, x, 9"},
        {"PSET", "/ 2000000000, 1, 2, 3"},
        {"PSET", "/ 1, 1e9, 0, 0"},
        {"PSET", "/ 65537" + repeat("\n1, 2, 3", 65537)},
        {"CIRCLE", "/ 0,0,0, 1, 1,0,0, 1,0,0, 0, 90"},
        {"CURVE", "/ 1, 0, 1, 1, 5, 5, 5"},
        {"CURVE", "/ 1, 1, 0, 2, 0,1, 0,1, 0,1"},
        {"CURVE", "/ 1, 0, 1, 26" + repeat("\n1, 1, 1", 26)},
        {"SURF", "/ 1, 1, 0, 1, 0, 1, 2, 2, 1, 2, 3"},
        {"SURF", raised},
    };
    const std::string expected = vdaload(next).bytes;
    for (const auto& [kind, parameters] : cases) {
        // Cut to 50 characters because the last case is megabytes long.
        SCOPED_TRACE(parameters.substr(0, 50));
        const imported run = vdaload(format_text("X = %s ", kind) + parameters + next);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr(report_row(kind, 0, 1)));
        EXPECT_EQ(run.bytes, expected);
    }
}

}  // namespace
}  // namespace quintor::test
