/*
 * Checks spacload on arcs, Bezier shapes, meshes and faulty statements by sending it short texts
 * and evaluating the items it wrote. Expected shapes come from a known arc or a closed formula.
 * Expected bytes come from a second run without the faulty statement.
 */
#include "importers/import_support.h"

namespace quintor::test {
namespace {

imported spacload(std::string_view text) { return run_import({"spacload"}, text); }

TEST(Spacload, ArcsRunThroughTheirPoints) {
    // The tiny radius shows that three points are judged against their own size: they lie close
    // together but not on a line.
    for (const double radius : {40.0, 0.0005}) {
        for (const double sweep : {0.5, pi, 6.0}) {
            // The normal and the start direction are unit vectors at right angles, as 2 * 1 - 1 *
            // 2 + 2 * 0 = 0.
            const db_arc made{
                {1, 2, 3}, vec3{2, -1, 2} / 3, vec3{1, 2, 0} / std::sqrt(5), sweep, radius};
            std::string points = " / LAYER = 0\n";
            // The middle point lies at 0.8 of the sweep, not halfway. For a sweep of 6 it is at
            // 4.8, beyond pi, so it alone tells the long way round from the short one.
            for (const double part : {0.0, 0.8, 1.0}) {
                const vec3 p = arc_point(made, part * sweep);
                points += format_text("%.17g, %.17g, %.17g\n", p.x, p.y, p.z);
            }
            // The same points serve as an arc and as a full circle. The circle has no closing **
            // and is complete with its third point.
            const auto arcs = spacload("ARC" + points + "**\nCERCLE" + points).all<db_arc>();
            ASSERT_EQ(arcs.size(), 2U);
            EXPECT_THAT(arcs[0].center, near(made.center));
            EXPECT_THAT(arcs[0].normal, near(made.normal));
            // A point a little way along checks the start direction and the radius at once.
            EXPECT_THAT(arc_point(arcs[0], 0.1), near(arc_point(made, 0.1)));
            EXPECT_NEAR(arcs[0].angle, sweep, 1e-8);
            EXPECT_EQ(arcs[1].angle, two_pi);
        }
    }
}

TEST(Spacload, PolesGiveBezierShapes) {
    const imported run = spacload(project_file("examples/lever.spa"));
    EXPECT_THAT(run.out, StartsWith(" A lever: outline on layer 1, top face on layer 2\n"
                                    "PIECE LEVER\n\n\n\n"));
    // By the formulas the curve passes (42, 12.52, 0) and the surface (18, 5, 6.68).
    const double t = 0.3;
    EXPECT_THAT(point_at(run.only<ncurve_body>(), t),
                near({60 - 60 * t, 10 + 12 * t * (1 - t), 0}));
    EXPECT_THAT(point_at(run.only<nsurf_body>(), t, 0.75), near({60 * t, 5, 5 + 8 * t * (1 - t)}));
}

TEST(Spacload, ReadsMeshesLabelsAndLayers) {
    const std::string rows = "0,0,0\n1,0,0\n2,0,0\n**\n0,1,0\n1,1,0\n2,1,1D1\n**\n";
    // The two meshes give their size differently, as N = 2, 3 and as M = 3, N = 2, and both mean 2
    // rows of 3. FIN ends the input, so the POINT after it must not appear.
    const imported run = spacload("M1 :\n S,POINTS / N = 2, 3 LAYER = 300\n" + rows +
                                  "S,POINTS / M = 3, N = 2, LAYER = 44\n" + rows +
                                  "C,POINTS / N=2 LAYER=44\n0,0,0\n1,1,1\n**\n"
                                  "FIN\nPOINT / LAYER = 1\n0,0,0\n**\n");
    EXPECT_THAT(run.types(), ElementsAre(DB_LAYER, DB_LMESH, DB_LMESH, DB_PLINE));
    EXPECT_EQ(run.only<db_layer>().name.str(), "SPAC layer 300");
    // Layer 300 is stored as 44, which is 300 less 256, while its name keeps the 300. The later
    // statements on layer 44 land on the same layer and add no second one.
    for (const db_item& item : run.items) EXPECT_EQ(item.header.layer, 44);
    for (const db_lmesh& mesh : run.all<db_lmesh>()) {
        EXPECT_EQ(mesh.rows, 2);
        EXPECT_EQ(mesh.cols, 3);
        EXPECT_EQ(mesh.points.at(5), (vec3{2, 1, 10}));
    }
}

TEST(Spacload, DiscardsABadStatementAndNothingElse) {
    // The leading ** closes the bad statement, so that the point after it is read as a new one.
    const std::string next = "**\nPOINT / LAYER = 1\n1, 2, 3\n**\n";
    // Among these, the ARC bends so little that its circle would have a radius of about 1000, and
    // the CERCLE has two equal points. The last case announces 4294836225 points and supplies one.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"LIGNE", "\n0,0,0\n1,1,1\n"},
        {"LIGNE", "LAYER = 2\n0 0 0\n1 1 1\n"},
        {"LIGNE", "LAYER = 2\n0,0,0\n"},
        {"LIGNE", "LAYER = 2\n0,0,0\n1e20,0,0\n"},
        {"ARC", "LAYER = 2\n0,0,0\n1,0,0\n2,0.001,0\n"},
        {"CERCLE", "LAYER = 2\n0,0,0\n0,0,0\n1,1,0\n"},
        {"C,POLES", "N = 22, LAYER = 2\n0,0,0\n"},
        {"C,POINTS", "N = 1, LAYER = 2\n0,0,0\n"},
        {"S,POLES", "N = 2, 2, LAYER = 2\n0,0,0\n1,0,0\n"},
        {"S,POINTS", "N = 65535, 65535, LAYER = 2\n0,0,0\n"},
    };
    const std::string expected = spacload(next).bytes;
    for (const auto& [kind, rest] : cases) {
        SCOPED_TRACE(rest);
        const imported run = spacload(format_text("%s / ", kind) + rest + next);
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(run.out, HasSubstr(report_row(kind, 0, 1)));
        EXPECT_EQ(run.bytes, expected);
    }
}

}  // namespace
}  // namespace quintor::test
