// What igeswrite exports comes back through igesload as the same geometry.

#include "iges/evaluate/hermite.h"
#include "iges/evaluate/surface.h"
#include "iges_file.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

using iges::hermite_patch_point;
using iges::spline_point;
using iges::surface_handle;
using testing::DoubleNear;
using testing::Pointwise;

// Exports the items, loads the text with igesload in a new sandbox and returns the design read
// back. Options go to the exporter only. A failed load is reported with EXPECT, since ASSERT
// cannot be used in a function that returns a value.
design round_trip(const std::vector<db_item>& items, const std::vector<std::string>& options = {}) {
    const std::string text = exported_text(items, options);
    const sandbox box;
    box.write("back.igs", text);
    const run_result result = box.run({"igesload", "back"});
    EXPECT_EQ(result.status, 0) << result;
    return read_design(box.read("back.dsn"));
}

TEST(RoundTrip, PointsLinesAndPolylines) {
    // 1/3 and 100/7 have no finite decimal form, so the results are compared with near() and not
    // for equality.
    const vec3 a{1e-6, -2.5, 1.0 / 3};
    const vec3 b{100.0 / 7, 0, 3};
    // A repeated point or a short line still leaves a shape.
    const design back = round_trip(
        {make_item(db_point{a}), make_item(db_line{a, b}), make_item(make_pline({b, a, -b})),
         make_item(make_pline({a, a, b})), make_item(db_line{a, a + vec3{0, 0, 1e-5}})});
    EXPECT_THAT(back.all<db_point>().at(0).p, near(a));
    EXPECT_THAT(back.all<db_line>().at(0).start, near(a));
    EXPECT_THAT(back.all<db_line>().at(0).end, near(b));
    EXPECT_THAT(back.all<db_pline>().at(0).points, ElementsAre(near(b), near(a), near(-b)));
    EXPECT_THAT(back.all<db_pline>().at(1).points, ElementsAre(near(a), near(a), near(b)));
    EXPECT_THAT(back.all<db_line>().at(1).end, near(a + vec3{0, 0, 1e-5}));
}

TEST(RoundTrip, ArcsAndCirclesInManyPlanes) {
    std::vector<db_item> items;
    for (int plane = 0; plane < 50; ++plane) {
        // Dividing by 49 makes the 50 planes run from tilt 0 to pi inclusive, so the normals go
        // from +z to -z and both ends are covered.
        const double tilt = pi * plane / 49;
        // A horizontal unit vector. The normal below is built to be perpendicular to it, so it can
        // serve as a start direction in the plane.
        const vec3 across{-std::sin(plane), std::cos(plane), 0};
        const vec3 normal =
            std::sin(tilt) * vec3{across.y, -across.x, 0} + vec3{0, 0, std::cos(tilt)};
        for (const double angle : {0.01, 2.0, pi, 5.0, two_pi}) {
            // A point on the unit circle about the origin is a direction in the arc's plane. The
            // offset 3 * angle + 1 keeps the starts from all lying along the same axis of the
            // plane.
            const vec3 start = arc_point({{}, normal, across, 0, 1}, 3 * angle + 1);
            // The layer carries the item's index, so each arc can be matched with its original
            // whatever order they come back in. 50 planes times 5 angles is 250, which still fits
            // a byte; a sixth angle would make 300 and wrap around.
            const auto layer = static_cast<std::uint8_t>(items.size());
            items.push_back(make_item(db_arc{{3, -4, 5}, normal, start, angle, 2.5}, layer));
        }
    }
    // Few digits move the arcs a little, but lose none of their views.
    EXPECT_EQ(round_trip(items, {"-p4"}).all<db_arc>().size(), items.size());
    const design back = round_trip(items);
    EXPECT_EQ(back.all<db_arc>().size(), items.size());
    for (const db_item& item : back.items) {
        const auto* arc = std::get_if<db_arc>(&item.body);
        // The loaded design also holds items that are not arcs, such as the layer items.
        if (arc == nullptr) continue;
        const auto& sent = std::get<db_arc>(items.at(item.header.layer).body);
        // Each arc is sampled by fractions of its own sweep. The point at 0.3 would differ if the
        // arc came back running the other way, even for a full circle.
        for (const double fraction : {0.0, 0.3, 1.0}) {
            EXPECT_THAT(arc_point(*arc, fraction * arc->angle),
                        near(arc_point(sent, fraction * sent.angle)));
        }
    }
}

// Points that follow no pattern, about one unit apart in i and in j.
vec3 scattered(double i, double j) {
    return {i + 0.3 * std::sin(i * j + j), j + 0.3 * std::cos(2 * i + i * j), std::sin(i + j / 2)};
}

// The unit vector between two points, which must differ or the division is by zero.
vec3 heading(const vec3& from, const vec3& to) { return (to - from) / vec_distance(from, to); }

TEST(RoundTrip, SplineWithUnevenSegments) {
    // Squaring i makes the steps in x about 1, 3, 5, 7 and 9, so the segments have clearly
    // different lengths.
    const auto at = [](int i) { return scattered(i * i, i); };
    std::vector<db_spline_node> nodes(6);
    for (int i = 0; i < 6; ++i) {
        // The tangent follows the chord between the two neighbours, so the end nodes use points at
        // i = -1 and i = 6 that are not nodes themselves. The last number is the span to the next
        // node.
        nodes[i] = {at(i), heading(at(i - 1), at(i + 1)), vec_distance(at(i), at(i + 1))};
    }
    const spline_body sent = make_spline(nodes);
    const auto back = round_trip({make_item(sent)}).all<spline_body>();
    // Stops the test here, because back[0] does not exist if nothing was loaded.
    ASSERT_EQ(back.size(), 1U);
    for (int step = 0; step <= 20; ++step) {
        // Six nodes make five segments, so step 20 gives t = 5, the last node.
        const double t = step / 4.0;
        EXPECT_THAT(spline_point(back[0], t).p, near(spline_point(sent, t).p)) << t;
    }
}

// Four rows of five nodes, with twists, whose span lengths come from a function of i and j.
void expect_surface_back(const auto& hu, const auto& hv) {
    std::vector<db_surf_node> nodes;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 5; ++i) {
            // Nodes are stored row by row with i running fastest. Each has its point, its tangents
            // in u and v, its twist and its two span lengths. Tangents at the border use
            // scattered() just outside the grid.
            nodes.push_back({scattered(i, j),
                             heading(scattered(i - 1, j), scattered(i + 1, j)),
                             heading(scattered(i, j - 1), scattered(i, j + 1)),
                             {0.1, 0, 0.3 * std::sin(i - j)},
                             hu(i, j),
                             hv(i, j)});
        }
    }
    const surface_body sent = make_surface(4, 5, nodes);
    const auto back = round_trip({make_item(sent)}).all<surface_body>();
    ASSERT_EQ(back.size(), 1U);
    // Five columns and four rows give four spans in u and three in v, so 16 / 4 and 12 / 4 reach
    // the far corner. Quarter steps hit the nodes as well as the inside of the patches.
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 12; ++j) {
            const iges::vec2 uv{i / 4.0, j / 4.0};
            ASSERT_THAT(hermite_patch_point(back[0], uv).p, near(hermite_patch_point(sent, uv).p))
                << uv.u << " " << uv.v;
        }
    }
}

TEST(RoundTrip, SurfaceWhoseRowsAndColumnsShareTheirSpans) {
    // The length in u depends on i alone and the one in v on j alone, so all rows agree on their
    // spans, and all columns on theirs.
    expect_surface_back([](int i, int /*j*/) { return 0.5 + i / 3.0; },
                        [](int /*i*/, int j) { return 2.0 / (1 + j); });
}

TEST(RoundTrip, SurfaceWithTheChordsOfAnIrregularGridAsSpans) {
    // Both lengths depend on i and j, so the span between the same two columns differs from row to
    // row. No single length per column describes this grid.
    expect_surface_back(
        [](int i, int j) { return vec_distance(scattered(i, j), scattered(i + 1, j)); },
        [](int i, int j) { return vec_distance(scattered(i, j), scattered(i, j + 1)); });
}

struct control_net {
    std::vector<vec3> points;
    std::vector<double> weights;  // none unless it is rational
};

// Points go in row by row, i fastest. The weights are 1 + sin / 2, between 0.5 and 1.5: uneven but
// positive, as the exporter leaves out surfaces and curves with other weights.
control_net make_net(int columns, int rows, bool rational) {
    control_net net;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            net.points.push_back(scattered(i, j));
            if (rational) net.weights.push_back(1 + std::sin(i + 3 * j) / 2);
        }
    }
    return net;
}

// Pointwise also compares the lengths, so a net sent without weights has to come back without any.
auto near_all(const std::vector<double>& values) { return Pointwise(DoubleNear(1e-11), values); }

void expect_same_net(const auto& back, const auto& sent) {
    // Only the rational bit is compared; the other bits of flag1 may differ.
    EXPECT_EQ(back.head.flag1 & DB_RATIONAL, sent.head.flag1 & DB_RATIONAL);
    EXPECT_THAT(back.weights, near_all(sent.weights));
    // Without equal sizes the loop below could read past the end of back.points.
    ASSERT_EQ(back.points.size(), sent.points.size());
    for (std::size_t i = 0; i < sent.points.size(); ++i) {
        EXPECT_LE(vec_distance(back.points[i], sent.points[i]), 1e-9) << i;
    }
}

TEST(RoundTrip, NurbCurvesWithTheirLimits) {
    for (const bool rational : {false, true}) {
        const control_net net = make_net(6, 1, rational);
        // Six points and ten knots make a cubic, as 6 + 4 = 10. The uneven inner knots 1/3 and 2
        // would show if the knots were respaced on the way.
        ncurve_body sent =
            make_ncurve({-1, -1, -1, -1, 1.0 / 3, 2, 7, 7, 7, 7}, net.points, net.weights);
        // The limits lie inside the knot range of -1 to 7, so they have to be carried on their own
        // and cannot be derived from the knots.
        sent.head.startu = -0.25;
        sent.head.endu = 6;
        const ncurve_body back = round_trip({make_item(sent)}).all<ncurve_body>().at(0);
        expect_same_net(back, sent);
        EXPECT_THAT(back.knots, near_all(sent.knots));
        // -0.25 and 6 have short exact decimals, so they are compared exactly, unlike the knots.
        EXPECT_THAT((std::array{back.head.startu, back.head.endu}), ElementsAre(-0.25, 6));
    }
}

TEST(RoundTrip, NurbSurfacesWithTheirLimits) {
    for (const bool rational : {false, true}) {
        const control_net net = make_net(5, 4, rational);
        // The orders differ by direction: 9 knots for 5 columns is order 4 and 7 knots for 4 rows
        // is order 3, so swapping u and v would show.
        nsurf_body sent = make_nsurf(5, {0, 0, 0, 0, 1.0 / 7, 1, 1, 1, 1}, {2, 2, 2, 3, 5, 5, 5},
                                     net.points, net.weights);
        // Only one limit in each direction is moved; the other two are expected at the ends of the
        // knots, endu at 1 and startv at 2.
        sent.head.startu = 0.125;
        sent.head.endv = 4.5;
        const nsurf_body back = round_trip({make_item(sent)}).all<nsurf_body>().at(0);
        expect_same_net(back, sent);
        EXPECT_THAT(back.uknots, near_all(sent.uknots));
        EXPECT_THAT(back.vknots, near_all(sent.vknots));
        const db_nsurf& head = back.head;
        EXPECT_THAT((std::array{head.startu, head.endu, head.startv, head.endv}),
                    ElementsAre(0.125, 1, 2, 4.5));
    }
}

// The file has no flag for a reversed normal; its surfaces run the other way in u instead.
TEST(RoundTrip, SurfacesWithTheirNormalsReversed) {
    std::vector<db_surf_node> nodes;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            nodes.push_back({{1.0 * i, 1.5 * j, std::sin(i + j)},
                             {1, 0, std::cos(i + j)},
                             {0, 1, std::cos(i + j)},
                             {},
                             1,
                             1.5});
        }
    }
    surface_body grid = make_surface(3, 3, nodes);
    const control_net net = make_net(5, 4, true);
    nsurf_body nurb = make_nsurf(5, {0, 0, 0, 0, 1.0 / 7, 1, 1, 1, 1}, {2, 2, 2, 3, 5, 5, 5},
                                 net.points, net.weights);
    grid.head.normdir = DB_NORMAL_REVERSED;
    nurb.head.normdir = DB_NORMAL_REVERSED;
    const design back = round_trip({make_item(grid), make_item(nurb)});
    // At u on the surface sent, the one that comes back is at 2 - u (the grid) or -u (the NURB).
    const struct {
        db_body sent;
        db_body back;
        double mirror;
        std::vector<iges::vec2> samples;
    } cases[] = {{grid, back.all<surface_body>().at(0), 2, {{0.3, 0.2}, {1.9, 1.5}, {1, 2}}},
                 {nurb, back.all<nsurf_body>().at(0), 0, {{0.3, 2.2}, {0.9, 3.5}, {0.1, 4.9}}}};
    for (const auto& c : cases) {
        const auto sent = surface_handle::open(c.sent);
        const auto loaded = surface_handle::open(c.back);
        ASSERT_TRUE(sent && loaded);
        // The flag comes back as 0, so the direction of u has to account for the reversed normal
        // by itself. That is why the normals are compared below as well as the points.
        EXPECT_EQ(loaded->normdir(), 0);
        for (const iges::vec2& here : c.samples) {
            // For the grid, u = 0.3 is compared with 2 - 0.3 = 1.7; for the NURB, with -0.3. v
            // stays the same.
            const iges::vec2 there{c.mirror - here.u, here.v};
            EXPECT_LE(vec_distance(sent->point(here), loaded->point(there)), 1e-9);
            EXPECT_LE(vec_distance(sent->normal(here).value(), loaded->normal(there).value()),
                      1e-9);
        }
    }
}

}  // namespace
}  // namespace quintor::test
