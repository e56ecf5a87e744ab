// The entities that igeswrite writes, evaluated as IGES defines them, are the shapes it was given.

#include <random>

#include "iges/evaluate/hermite.h"
#include "iges_file.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAreArray;
using testing::Pointwise;

// The vector must not be zero.
vec3 unit(const vec3& v) { return v / vec_length(v); }

// The cross product gives a start direction at right angles to the normal. It vanishes for a
// normal parallel to (1, 2, 3), which callers must avoid.
db_item arc_item(const vec3& normal, double angle = 1) {
    return make_item(
        db_arc{{3, -4, 5}, unit(normal), unit(vec_cross({1, 2, 3}, normal)), angle, 2});
}

// The point at a fraction of an IGES arc, in the world.
vec3 point_on_arc(const iges_file& iges, const iges_entity& arc, double fraction) {
    // The values are the height of the plane, then x and y of the center, the start and the end.
    const std::vector<double>& v = arc.values;
    const double radius = std::hypot(v[3] - v[1], v[4] - v[2]);
    const double start = std::atan2(v[4] - v[2], v[3] - v[1]);
    double end = std::atan2(v[6] - v[2], v[5] - v[1]);
    // An IGES arc runs counterclockwise, and equal ends mean a full circle. A start at 90 degrees
    // and an end at -90 thus give an end of 270, half a turn.
    if (end <= start) end += two_pi;
    const double angle = start + fraction * (end - start);
    const vec3 p{v[1] + radius * std::cos(angle), v[2] + radius * std::sin(angle), v[0]};

    // Entry numbers are odd, so halving gives the index: 1 / 2 = 0, 3 / 2 = 1, 5 / 2 = 2.
    const iges_entity& matrix = iges.entities.at(arc.matrix / 2);
    EXPECT_EQ(matrix.type, 124);
    // The rows must form a right-handed system, or the arc would be mirrored. The tolerance leaves
    // room for matrices written with few digits.
    EXPECT_NEAR(vec_dot(vec_cross(matrix.point(0), matrix.point(4)), matrix.point(8)), 1, 1e-3);
    vec3 world;
    for (std::size_t row = 0; row < 3; ++row) {
        // Each row of the matrix has four values, the fourth being the shift.
        world[row] = vec_dot(matrix.point(4 * row), p) + matrix.values[4 * row + 3];
    }
    return world;
}

TEST(IgeswriteGeometry, ArcsAndCirclesInManyPlanes) {
    // A fixed seed, so each run tests the same planes.
    std::mt19937 random(1);
    const auto any_vector = [&] {
        std::normal_distribution<double> normal;
        return vec3{normal(random), normal(random), normal(random)};
    };
    std::vector<db_item> items;
    for (int plane = 0; plane < 40; ++plane) {
        const vec3 normal = unit(any_vector());
        // Covers a short arc, half a turn, more than half, a full circle, an angle beyond it that
        // is cut to one turn, and an arc that runs backwards.
        for (const double angle : {0.01, pi, 5.0, two_pi, 7.0, -1.0}) {
            const vec3 start = unit(vec_cross(normal, any_vector()));
            // The layer carries the index of the item, so that an entity can be traced back to its
            // arc. 40 planes of 6 arcs make 240, which still fits in eight bits; 43 planes would
            // not.
            const auto layer = static_cast<std::uint8_t>(items.size());
            items.push_back(make_item(db_arc{10 * any_vector(), normal, start, angle, 2.5}, layer));
        }
    }
    // With all digits, nothing but the program can make the ends of a circle equal.
    for (const char* precision : {"-p12", "-p17"}) {
        const iges_file iges = exported(items, {precision});
        // The six arcs of a plane share one matrix, which makes 40 matrices beside the arcs.
        EXPECT_EQ(iges.entities.size(), 40 + items.size());
        for (const iges_entity& e : iges.entities) {
            if (e.type != 100) continue;
            const auto& arc = std::get<db_arc>(items.at(e.level).body);
            for (const double fraction : {0.0, 0.3, 1.0}) {
                // A backward arc is written from its far end. For the angle -1 the fractions 0,
                // 0.3 and 1 stand for -1, -0.7 and 0.
                const double angle = arc.angle < 0 ? (1 - fraction) * arc.angle
                                                   : fraction * std::min(arc.angle, two_pi);
                EXPECT_THAT(point_on_arc(iges, e, fraction), near(arc_point(arc, angle)));
            }
        }
    }
}

TEST(IgeswriteGeometry, RoundingDoesNotCloseAShortArc) {
    // With radius 2 the ends lie about 2e-6 apart and would be equal in four digits, which IGES
    // reads as a full circle. Its middle would then lie 4 away, on the opposite side.
    const db_item item = arc_item({0, 0, 1}, 1e-6);
    const iges_file iges = exported({item}, {"-p4"});
    EXPECT_THAT(point_on_arc(iges, iges.entities.at(1), 0.5),
                near(arc_end_point(std::get<db_arc>(item.body), false), 1e-2));
}

TEST(IgeswriteGeometry, ArcsShareAViewUpToTheLimitAndComeFirst) {
    // The point is given first but comes out last, as type 116. Normals 0.0049 apart share a
    // matrix, and 0.0051 apart they do not. At pi the plane is the same but the normal is
    // opposite, so the sense of rotation needs a matrix of its own.
    const auto types = [](double tilt) {
        return exported({make_item(db_point{}), arc_item({0, 0, 1}),
                         arc_item({std::sin(tilt), 0, std::cos(tilt)})})
            .types();
    };
    EXPECT_THAT(types(0.0049), ElementsAre(124, 100, 100, 116));
    EXPECT_THAT(types(0.0051), ElementsAre(124, 100, 124, 100, 116));
    EXPECT_THAT(types(pi), ElementsAre(124, 100, 124, 100, 116));
}

// The cubic from p0 at s = 0 to p1 at s = 1. As s covers the whole segment, callers must scale the
// tangents by its length first.
vec3 hermite(const vec3& p0, const vec3& p1, const vec3& t0, const vec3& t1, double s) {
    const double r = 1 - s;
    return r * r * (1 + 2 * s) * p0 + s * s * (1 + 2 * r) * p1 + s * r * r * t0 - s * s * r * t1;
}

// A Spline takes the size of each length, as the span lengths of a Surface do.
TEST(IgeswriteGeometry, SplineSegmentsAlsoOfLengthZeroOrBelow) {
    const std::vector<db_spline_node> nodes = {{{0, 1, 2}, {1, 0, 0}, 5},
                                               {{3, 5, 2}, {0, 0.6, 0.8}, 0},
                                               {{3, 5, 2}, {0, 1, 0}, -2},
                                               {{4, 6, 3}, {0.8, 0, -0.6}, 9}};
    const std::vector<double> v = exported({make_item(make_spline(nodes))}).entities.at(0).values;
    // Eight leading values, then twelve for each of the three segments and twelve for the end. For
    // x of the last segment, from 3 to 4 with end slopes 0 and 2 * 0.8 = 1.6, the cubic is 3 + 1.4
    // s^2 - 0.4 s^3. At s = 1 that gives 4, 1.6, 1.4 - 1.2 = 0.2 and -0.4.
    ASSERT_EQ(v.size(), 8U + 4 * 12);
    EXPECT_THAT(std::vector(v.begin(), v.begin() + 8), ElementsAre(3, 1, 3, 3, 0, 1, 2, 3));
    // The end of the last segment, of length 2: its point, and its derivatives over 1!, 2! and 3!.
    EXPECT_THAT(std::vector(v.end() - 12, v.end()),
                Pointwise(DoubleNear(1e-12), std::vector{4.0, 1.6, 0.2, -0.4, 6.0, 0.0, -1.0, 0.0,
                                                         3.0, -1.2, -5.4, -3.2}));
    for (std::size_t i = 0; i < 3; ++i) {
        const db_spline_node& a = nodes[i];
        const db_spline_node& b = nodes[i + 1];
        for (const double s : {0.0, 0.2, 0.7, 1.0}) {
            vec3 p;
            // Four coefficients for each coordinate, in rising powers of s.
            for (std::size_t n = 0; n < 12; ++n) p[n / 4] += v[8 + 12 * i + n] * std::pow(s, n % 4);
            // The length -2 counts as 2, and the length 0 removes both tangents. The 9 at the last
            // node spans nothing and is not used.
            const double h = std::abs(a.length);
            EXPECT_THAT(p, near(hermite(a.p, b.p, h * a.t, h * b.t, s)));
        }
    }
}

// The point of the patch whose 48 coefficients begin at `first`.
vec3 point_on_patch(const iges_entity& surface, std::size_t first, double s, double t) {
    vec3 p;
    // Each coordinate has 16 coefficients, with the power of s running fastest. For n = 22 the
    // coordinate is 22 / 16 = 1, the power of s is 2 and that of t is 5 % 4 = 1.
    for (std::size_t n = 0; n < 48; ++n) {
        p[n / 16] += surface.values.at(first + n) * std::pow(s, n % 4) * std::pow(t, n / 4 % 4);
    }
    return p;
}

TEST(IgeswriteGeometry, SurfaceReproducesABicubicOnAnUnevenGrid) {
    // No power is above 3 in x or y, so patches built from exact points, tangents and twists must
    // match it everywhere, not just at the nodes.
    const auto height = [](double x, double y) { return x * x * x * y * y + x * y * y * y; };
    const std::vector<double> xs = {0, 0.5, 2, 3};
    const std::vector<double> ys = {-1, 1, 1.25};
    std::vector<db_surf_node> nodes;
    for (std::size_t j = 0; j < ys.size(); ++j) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double x = xs[i];
            const double y = ys[j];
            nodes.push_back({{x, y, height(x, y)},
                             {1, 0, 3 * x * x * y * y + y * y * y},
                             {0, 1, 2 * x * x * x * y + 3 * x * y * y},
                             {0, 0, 6 * x * x * y + 3 * y * y},
                             i < 3 ? xs[i + 1] - x : 0,
                             j < 2 ? y - ys[j + 1] : 0});  // the sign of a span does not count
        }
    }
    const iges_entity e = exported({make_item(make_surface(3, 4, nodes))}).entities.at(0);
    // The 11 are four leading values, four breakpoints in u and three in v. There are 12 blocks
    // for 6 patches, because IGES has one more block at the end of each direction.
    ASSERT_EQ(e.values.size(), 11U + 12 * 48);
    EXPECT_THAT(std::vector(e.values.begin(), e.values.begin() + 11),
                ElementsAre(3, 0, 3, 2, 0, 1, 2, 3, 0, 1, 2));
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // Stays zero for the blocks past the last span, whose coefficients have to vanish.
            vec3 expected;
            if (i < 3 && j < 2) {
                const double x = std::lerp(xs[i], xs[i + 1], 0.3);
                const double y = std::lerp(ys[j], ys[j + 1], 0.8);
                expected = {x, y, height(x, y)};
            }
            // Blocks follow v first: with three in each column, patch i, j is number 3 * i + j.
            EXPECT_THAT(point_on_patch(e, 11 + 48 * (3 * i + j), 0.3, 0.8), near(expected));
        }
    }
}

TEST(IgeswriteGeometry, EachPatchEdgeTakesItsOwnSpanLength) {
    // Every length differs, so a wrong choice shows. The edge from c to d must use the 4 of c, not
    // the 1 of a, and the edge from b to d the 3 of b, not the 2 of a.
    const db_surf_node a{{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {}, 1, 2};
    const db_surf_node b{{1, 0, 0}, {1, 0, -1}, {0, 1, 2}, {}, 7, 3};
    const db_surf_node c{{0, 2, 0}, {1, 0, 3}, {0, 1, -1}, {}, 4, 8};
    const db_surf_node d{{4, 3, 0}, {1, 0, 0}, {0, 1, -2}, {}, 9, 9};
    const iges_entity e = exported({make_item(make_surface(2, 2, {a, b, c, d}))}).entities.at(0);
    EXPECT_THAT(point_on_patch(e, 8, 0.3, 1), near(hermite(c.p, d.p, 4 * c.u, 4 * d.u, 0.3)));
    EXPECT_THAT(point_on_patch(e, 8, 1, 0.3), near(hermite(b.p, d.p, 3 * b.v, 3 * d.v, 0.3)));
}

// The tangents in v and the twists of a ruled Surface are left over from some other shape.
TEST(IgeswriteGeometry, ARuledSurfaceIsStraightBetweenItsRows) {
    std::vector<db_surf_node> nodes;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const double x = i + 0.2 * j;
            nodes.push_back({{x, j * 1.5, std::sin(x + j)},
                             {1, 0, std::cos(x + j)},
                             {0.3, 1, 2.0 * i - j},
                             {1, -2, 3},
                             1 + 0.5 * i + j,
                             7.0 - i});
        }
    }
    surface_body sent = make_surface(3, 3, nodes);
    // Marks the Surface as ruled, so the leftover values must have no effect on the patches.
    sent.head.form = surface_form(1, 0, 0, 0);
    const iges_entity e = exported({make_item(sent)}).entities.at(0);
    for (std::size_t i = 0; i < 2; ++i) {
        for (std::size_t j = 0; j < 2; ++j) {
            for (const auto& [s, t] : {std::pair{0.0, 0.0}, {0.3, 0.8}, {1.0, 0.5}, {0.6, 1.0}}) {
                // The whole part selects the patch and the fraction the place in it. At s = 1 this
                // is already the start of the next patch, so neighbors must meet.
                const iges::vec2 uv{static_cast<double>(i) + s, static_cast<double>(j) + t};
                EXPECT_THAT(point_on_patch(e, 10 + 48 * (3 * i + j), s, t),
                            near(iges::hermite_patch_point(sent, uv).p));
            }
        }
    }
}

// IGES has no flag for it, so a surface with its normal reversed runs the other way in u.
TEST(IgeswriteGeometry, AReversedNormalReversesU) {
    std::vector<db_surf_node> nodes;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            nodes.push_back({{1.0 * i, 2.0 * j, std::sin(i + j)},
                             {1, 0.5, std::cos(i + j)},
                             {-0.5, 1, 0.3 * i},
                             {0.1, 0.2, -0.3},
                             1 + 0.5 * i,
                             2.0 - j});
        }
    }
    surface_body surface = make_surface(2, 3, nodes);
    const iges_entity plain = exported({make_item(surface)}).entities.at(0);
    surface.head.normdir = DB_NORMAL_REVERSED;
    const iges_entity reversed = exported({make_item(surface)}).entities.at(0);
    ASSERT_EQ(reversed.values.size(), plain.values.size());
    // The leading values and the breakpoints stay as they were; the reversal lies in the
    // coefficients alone.
    EXPECT_TRUE(
        std::equal(plain.values.begin(), plain.values.begin() + 9, reversed.values.begin()));
    for (std::size_t i = 0; i < 2; ++i) {
        // The two patches along u change places, and each also runs backwards: the first at s =
        // 0.3 must equal the plain second one at 0.7.
        const std::size_t mirror = 1 - i;
        for (const auto& [s, t] : {std::pair{0.0, 0.0}, {0.3, 0.8}, {1.0, 0.5}, {0.6, 1.0}}) {
            EXPECT_THAT(point_on_patch(reversed, 9 + 48 * 2 * i, s, t),
                        near(point_on_patch(plain, 9 + 48 * 2 * mirror, 1 - s, t)));
        }
    }

    const std::vector<vec3> net = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9},
                                   {9, 8, 7}, {6, 5, 4}, {3, 2, 1}};
    // Reversing u negates the knots and turns their order round: 0, 0, 1, 3, 3 becomes -3, -3, -1,
    // 0, 0, and the range becomes -3 to 0. Weights and points are reversed within each row of
    // three, while the v knots and the order of the rows stay.
    nsurf_body nurb = make_nsurf(3, {0, 0, 1, 3, 3}, {4, 4, 6, 6}, net, {1, 2, 3, 4, 5, 6});
    nurb.head.normdir = DB_NORMAL_REVERSED;
    EXPECT_THAT(exported({make_item(nurb)}).entities.at(0).values,
                ElementsAre(2, 1, 1, 1, 0, 0, 0, 0, 0, -3, -3, -1, 0, 0, 4, 4, 6, 6, 3, 2, 1, 6, 5,
                            4, 7, 8, 9, 4, 5, 6, 1, 2, 3, 3, 2, 1, 6, 5, 4, 9, 8, 7, -3, 0, 4, 6));
}

TEST(IgeswriteGeometry, ParameterListsOfTheOtherKinds) {
    const std::vector<vec3> net = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9},
                                   {9, 8, 7}, {6, 5, 4}, {3, 2, 1}};
    const std::vector<vec3> three(net.begin(), net.begin() + 3);
    ncurve_body polynomial = make_ncurve({0, 0, 1, 5, 5}, three, {1, 0.5, 2});
    polynomial.head.flag1 &= ~DB_RATIONAL;  // so the weights do not count
    // The curves and surfaces begin with the highest point index and the degree, not with counts:
    // three points and five knots give 2 and 5 - 3 - 1 = 1. The knots, weights and points follow
    // the flags, and the parameter range comes last. The two curves without effective weights have
    // the polynomial flag set to 1 and all weights written as 1.
    const struct {
        db_body body;
        int type;
        int form;
        std::vector<double> values;
    } cases[] = {
        {make_pline(three), 106, 12, {2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {make_ncurve({0, 0, 1, 5, 5}, three), 126, 0, {2, 1, 0, 0, 1, 0, 0, 0, 1, 5, 5, 1, 1,
                                                       1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 5}},
        {polynomial, 126, 0, {2, 1, 0, 0, 1, 0, 0, 0, 1, 5, 5, 1, 1,
                              1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 5}},
        {make_ncurve({2, 2, 2, 3, 3, 3}, three, {1, 0.5, 2}), 126, 0, {2, 2, 0, 0, 0,   0, 2, 2, 2,
                                                                       3, 3, 3, 1, 0.5, 2, 1, 2, 3,
                                                                       4, 5, 6, 7, 8,   9, 2, 3}},
        {make_nsurf(3, {0, 0, 0, 1, 1, 1}, {4, 4, 6, 6}, net, {1, 2, 3, 4, 5, 6}),
         128,
         0,
         {2, 1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 4, 4, 6, 6, 1, 2, 3, 4, 5,
          6, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 4, 6}},
    };
    for (const auto& c : cases) {
        const iges_entity e = exported({make_item(c.body)}).entities.at(0);
        EXPECT_EQ(std::pair(e.type, e.form), std::pair(c.type, c.form));
        EXPECT_THAT(e.values, ElementsAreArray(c.values));
    }
}

}  // namespace
}  // namespace quintor::test
