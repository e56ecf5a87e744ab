// cadlsurf and gridload.

#include "importers/import_support.h"

namespace quintor::test {
namespace {

// Two by one patches of orders 3 by 2 on x = 2u, y = v, z = 2uv.
std::string patch_group() {
    std::string text = "SUPCA: 1\nnoise\nPATCH 5,268,0,0,0,0,0\n1 2 1\n3\n2\n3\n";
    // Two patches of order 3 share the row where they meet, so u needs 2 * 2 + 1 = 5 points, each
    // with two in v. The noise lines, here and in the heading, must be passed over without being
    // counted.
    for (int i = 0; i < 5; ++i) text += format_text("%d 0 0\nnoise\n%d 1 %d\n", i, i, i);
    return text;
}

TEST(Cadlsurf, GroupsBecomeSurfaces) {
    // The bare label in front has no number and starts no group, so exactly two surfaces are
    // expected.
    const imported run = run_import({"cadlsurf"}, "SUPCA:\n" + patch_group() + patch_group());
    ASSERT_THAT(run.types(), ElementsAre(DB_NSURF, DB_NSURF));
    // 268 in the PATCH line arrives as 12, which is 268 - 256.
    EXPECT_EQ(run.items[1].header, (db_gen_header{DB_NSURF, 0, 12, 5}));
    const nsurf_body surface = run.all<nsurf_body>()[1];
    // The inner knot is double because the quadratic patches join there with no more than a shared
    // point required.
    EXPECT_THAT(surface.uknots, ElementsAre(0, 0, 0, 1, 1, 2, 2, 2));
    EXPECT_EQ(surface.head.endu, 2);
    EXPECT_EQ(surface.head.mv, 2);
    EXPECT_THAT(point_at(surface, 1.5, 0.25), near({3, 0.25, 0.75}));
}

// Some cases put a good group before the fault, and even that group must not reach the output.
TEST(Cadlsurf, AnErrorLeavesNoOutput) {
    const std::string good = patch_group();
    const std::string head = "SUPCA: 1\nP 1,1,0,0,0,0,0\n";
    // The 21845 patches of order 4 would need 21845 * 3 + 1 = 65536 points in one direction. The
    // last case cuts the six characters of the final point line, so the reader meets the next
    // group while it still wants a point.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"REM\n", "Unable to locate SUPCA:\n"},
             {good + "SUPCA: 2\nP 1,2,3\n", "Unable to locate name string\n"},
             {head + "1 1 1\n4\n", "Unable to locate order v string\n"},
             {head + "1 1 1\n1\n4\n3\n", "Unable to use 1 patches of order 1\n"},
             {head + "1 21845 1\n4\n4\n3\n", "Unable to use 21845 patches of order 4\n"},
             {good.substr(0, good.size() - 6) + good, "Unable to copy correct number of points"}}) {
        const imported run = run_import({"cadlsurf"}, text);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, StartsWith(message));
        EXPECT_THAT(run.bytes, IsEmpty());
    }
}

// Straight segments through the points.
std::string spline_text(const std::vector<vec3>& points) {
    // Needs at least two points. Each segment has twelve coefficients, four for each axis with the
    // highest power first. A straight segment has no cubic or square term, so from 1 to 3 on one
    // axis it reads 0, 0, 2, 1.
    std::string text = format_text("ARRAY a[%zu][12] = {\n", points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            text += format_text("0, 0, %g, %g,\n", (points[i] - points[i - 1])[axis],
                                points[i - 1][axis]);
        }
    }
    return text + format_text("}\nSPLINE P3, a, %zu, 1\n", points.size() - 1);
}

// The rows and columns of z = x y.
std::string row(double y, const std::vector<double>& xs = {0, 1, 2, 3}) {
    std::vector<vec3> points;
    for (const double x : xs) points.push_back({x, y, x * y});
    return spline_text(points);
}

// Columns reach up to y = 2, so a full mesh needs the rows 0, 1 and 2.
std::string column(double x) { return spline_text({{x, 0, 0}, {x, 1, x}, {x, 2, 2 * x}}); }

TEST(Gridload, SortsTheSplinesIntoOneSurface) {
    // Rows and columns come mixed and out of order, so the importer has to tell them apart and
    // sort them by where they cross.
    const std::string text =
        row(1) + column(2) + row(2) + column(0) + column(3) + row(0) + column(1);
    const imported run = run_import({"gridload"}, text);
    EXPECT_THAT(run.out, StartsWith("Scanning the cdl file.\nNumber of rows = 3 and columns = 4\n\n"
                                    "  7 Splines to read.\r  6\r"));
    const auto surface = run.only<surface_body>();
    EXPECT_EQ(surface.head.form, 2 << 4);
    EXPECT_EQ(surface.head.endu1, 3 + 1e-8);
    ASSERT_EQ(surface.nodes.size(), 12U);
    // x runs fastest: node 6 is at x = 2, y = 1, z = 2. The tangents u and v are unit vectors, and
    // hu and hv scale them to one mesh interval.
    for (std::size_t i = 0; i < 12; ++i) {
        const db_surf_node& node = surface.nodes[i];
        const double x = double(i % 4);
        const double y = double(i / 4);
        EXPECT_THAT(node.p, near({x, y, x * y}));
        EXPECT_THAT(node.u, near(vec3{1, 0, y} / std::hypot(1, y)));
        EXPECT_THAT(node.v * node.hv, near({0, 1, x}));
    }

    // On equal intervals, the derivatives d of a natural spline through the values f have
    // 2 d0 + d1 = 3 (f1 - f0) / h and d0 + 4 d1 + d2 = 3 (f2 - f0) / h.
    const db_surf_node* n = &surface.nodes[4];
    EXPECT_THAT(2 * n[0].uv + n[1].uv, near(3 * (n[1].v - n[0].v) / n[0].hu));
    EXPECT_THAT(n[0].uv + 4 * n[1].uv + n[2].uv, near(3 * (n[2].v - n[0].v) / n[0].hu));
    // With -t the mixed derivatives are left at zero instead of being splined.
    EXPECT_EQ(run_import({"gridload", "-t"}, text).only<surface_body>().nodes[5].uv, vec3{});
}

TEST(Gridload, SquareMeshKeepsTheCubicsOfItsRows) {
    const auto curved = [](int y) {
        // In powers of t this is x = 2t and z = t³ - 2t² + 3t at a fixed y. It runs from (0, y, 0)
        // to (2, y, 2), the ends that the two straight columns join.
        return format_text("ARRAY r[1][12] = {0,0,2,0, 0,0,0,%d, 1,-2,3,0}\nSPLINE P3, r, 1\n", y);
    };
    const auto surface =
        run_import({"gridload"}, curved(0) + spline_text({{2, 0, 2}, {2, 5, 2}}) + curved(5) +
                                     spline_text({{0, 0, 0}, {0, 5, 0}}))
            .only<surface_body>();
    const db_surf_node& a = surface.nodes.at(2);
    const db_surf_node& b = surface.nodes.at(3);
    const double t = 0.3;
    // Both tangents are scaled by the interval of the first node. At t = 0.3 the point is (0.6, 5,
    // 0.747), which a spline refitted through the corners alone would miss.
    EXPECT_THAT(hermite(a.p, a.u * a.hu, b.p, b.u * a.hu, t),
                near({2 * t, 5, ((t - 2) * t + 3) * t}));
}

TEST(Gridload, RefusesWhatIsNotOneMesh) {
    // Lacks just row(2); adding it unchanged would complete the mesh. Each text below it therefore
    // fails for its own reason, such as a row given twice, a row that no column reaches, a
    // crossing 0.001 off or a spline cut short.
    const std::string most = row(0) + row(1) + column(0) + column(1) + column(2) + column(3);
    for (const std::string& text :
         {std::string(), most, most + row(1), most + row(5), most + column(3),
          most + row(2, {0, 1, 2.001, 3}), most + row(2).substr(0, 60), most + "ARRAY a[3][8]\n"}) {
        const imported run = run_import({"gridload"}, text);
        EXPECT_EQ(run.status, 1);
        EXPECT_THAT(run.err, EndsWith("only 1 spline mesh\nin coefficient format.\n"));
        EXPECT_THAT(run.items, IsEmpty());
    }
}

TEST(Gridload, FindsItsFileByStemOrPattern) {
    const sandbox box;
    box.write("a.b/mesh.cdl", project_file("examples/mesh.cdl"));
    // The directory has a dot in its name, so the missing extension must be judged on the last
    // part of the path. Both runs write the same output, which is why one .dsn file is left.
    EXPECT_EQ(box.run({"gridload", "a.b/mesh"}).status, 0);
    EXPECT_EQ(box.run({"gridload", "a.b/*.cdl"}).status, 0);
    EXPECT_THAT(box.files(), ElementsAre("a.b/mesh.cdl", "a.b/mesh.dsn"));
}

}  // namespace
}  // namespace quintor::test
