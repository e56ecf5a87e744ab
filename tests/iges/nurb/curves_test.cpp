/*
 * Checks the knot vector helpers and the operations on NURB curves that must leave the shape
 * alone: cutting, refining, raising the degree, reversing and joining. A set of curves with
 * difficult knots goes through most of them, and each result is compared with the original at
 * equal parameters. Cutting also clamps a curve, which the tests for refining and raising do
 * first.
 */
#include "iges/nurb/curves.h"

#include "dsn/format/checks.h"
#include "iges/nurb/convert.h"
#include "reference.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using namespace iges;

// A curve in space with uneven weights, or with none.
ncurve_body curve_over(std::vector<double> knots, std::size_t order, bool rational = true) {
    std::vector<vec3> points;
    std::vector<double> weights;
    // There must be more knots than the order, since their difference is the number of points. The
    // weights stay between 0.5 and 2.5 and so never reach zero.
    for (double i = 0; points.size() + order < knots.size(); ++i) {
        points.push_back({i, 3 * std::sin(2 * i), 2 * std::cos(5 * i)});
        if (rational) weights.push_back(1.5 + std::sin(3 * i));
    }
    return make_ncurve(std::move(knots), points, weights);
}

// Each curve is valid from 0 to 4, from the knot at index order - 1 to the one at index
// points.size(), even where knots go on beyond. The tests rely on these limits, so a new entry
// must keep them.
std::vector<ncurve_body> awkward_curves() {
    return {curve_over({0, 0, 0, 0, 1, 2.5, 2.5, 4, 4, 4, 4}, 4),
            curve_over({-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7}, 4),       // periodic
            curve_over({-1, 0, 0, 0, 2, 4, 4, 4, 9}, 3, false),        // repeated inside the ends
            curve_over({0, 0, 0, 0, 1.5, 1.5, 1.5, 1.5, 4, 4, 4}, 3),  // more than the order
            curve_over({0, 0, 0, 0, 0, 1e-7, 2, 2 + 1e-7, 4, 4, 4, 4, 4}, 5),
            curve_over({0, 0, 1, 3, 4, 4}, 2, false)};
}

void expect_same_points(const ncurve_body& changed, const ncurve_body& curve) {
    EXPECT_TRUE(is_sound(make_item(changed)));
    for (const double share : shares) {
        // The parameters come from the changed curve, so a segment is compared with just the part
        // it covers.
        const double t = std::lerp(changed.head.startu, changed.head.endu, share);
        EXPECT_THAT(point_at(changed, t), near(point_at(curve, t), 1e-12)) << "t = " << t;
    }
}

TEST(Knots, SpanSearchNeverGivesAnEmptySpan) {
    // Degree 3 gives the range 0 to 2, with spans starting at index 3 and 5; index 4 is empty. The
    // end belongs to the last span. A parameter outside still gets the nearest span, and a miss of
    // 5e-7 counts as inside.
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (const auto& [t, index, in_range] : {std::tuple{-1.0, 3U, false},
                                             {-5e-7, 3U, true},
                                             {0.0, 3U, true},
                                             {1.0, 5U, true},
                                             {2.0, 5U, true},
                                             {2 + 5e-7, 5U, true},
                                             {2 + 2e-6, 5U, false}}) {
        EXPECT_EQ(find_knot_span(knots, 3, t).index, index) << t;
        EXPECT_EQ(find_knot_span(knots, 3, t).in_range, in_range) << t;
    }
}

TEST(Knots, CheckFindsWhatIsWrong) {
    using list = std::vector<double>;
    EXPECT_EQ(check_knot_vector(list{0, 0, 1, 1}, 2), knot_check::good);
    // For order 2 the range runs from the second knot to the third, and both are 1. Below, three
    // knots of order 3 leave no point at all.
    EXPECT_EQ(check_knot_vector(list{0, 1, 1, 2}, 2), knot_check::empty_range);
    EXPECT_EQ(check_knot_vector(list{0, 1, 2}, 3), knot_check::empty_range);
    // The drop from 2 to 1 comes after the end of the range and must still be found.
    EXPECT_EQ(check_knot_vector(list{0, 0, 2, 1}, 2), knot_check::decreasing);
}

TEST(Knots, MergingGivesEachSideWhatItLacks) {
    const auto merged =
        merge_knot_vectors(std::vector{0., 0., 0., .25, .5, .5, 1., 1., 1.},
                           std::vector{0., 0., 0., .5 + 1e-7, .75, 1., 1., 1.}, 3, 1e-6);
    // The knot at .5 + 1e-7 pairs with one of the two at .5 and takes the value of the first list.
    // The second list therefore lacks .5 once, besides .25.
    EXPECT_THAT(merged.knots, ElementsAre(0, 0, 0, .25, .5, .5, .75, 1, 1, 1));
    EXPECT_THAT(merged.missing_in_a, ElementsAre(.75));
    EXPECT_THAT(merged.missing_in_b, ElementsAre(.25, .5));
}

TEST(NurbCurve, ASegmentIsClampedAndKeepsTheShape) {
    for (const ncurve_body& curve : awkward_curves()) {
        // The last pair ends a hair outside 1 and 2, which are knots in some of the curves, so a
        // cut may fall right beside one.
        for (const auto& [t0, t1] : {std::pair{0.0, 4.0}, {0.3, 3.9}, {1 - 1e-9, 2 + 1e-9}}) {
            const ncurve_body segment = nurb_curve_segment(curve, t0, t1).value();
            EXPECT_NEAR(segment.knots.front(), t0, zero_tol);
            EXPECT_NEAR(segment.knots.back(), t1, zero_tol);
            EXPECT_EQ(count_excess_knots(segment.knots, segment.head.order), 0U);
            // A clamped curve starts at its first control point.
            EXPECT_THAT(segment.points.front(), near(point_at(curve, t0), 1e-7));
            expect_same_points(segment, curve);
        }
        EXPECT_FALSE(nurb_curve_segment(curve, -0.1, 2));
        EXPECT_FALSE(nurb_curve_segment(curve, 2, 2));
        // Limits that miss the range by rounding are drawn back to it, and the end is then exactly
        // 4.
        EXPECT_EQ(nurb_curve_segment(curve, -5e-7, 4 + 5e-7).value().head.endu, 4);
    }
}

TEST(NurbCurve, RefiningAndRaisingTheDegreeKeepTheShape) {
    for (const ncurve_body& curve : awkward_curves()) {
        const ncurve_body clamped = nurb_curve_segment(curve).value();
        expect_same_points(refine_knot_vector(clamped, std::vector{0.1, 0.7, 0.7, 3.99}), curve);

        // The argument is the new degree. The old one is order - 1, so this raises it by two and
        // adds two points for every span: the first curve has three spans and goes from 7 points
        // to 13.
        const ncurve_body raised = raise_nurb_degree(clamped, curve.head.order + 1U);
        EXPECT_EQ(raised.head.order, curve.head.order + 2);
        EXPECT_EQ(raised.points.size(),
                  clamped.points.size() +
                      2 * (count_interior_breaks(clamped.knots, curve.head.order) + 1));
        EXPECT_EQ(is_rational(raised), is_rational(curve));
        expect_same_points(raised, curve);
    }
}

TEST(NurbCurve, ReversalKeepsThePartBetweenTheLimits) {
    for (ncurve_body curve : awkward_curves()) {
        curve.head.startu = 0.5;
        curve.head.endu = 3.25;
        ncurve_body reversed = curve;
        reverse_nurb_curve(reversed);
        // A parameter t becomes 4 - t, so the old end at 3.25 gives 0.75. The mirror is the valid
        // range, not the outermost knots: in the third curve those are -1 and 9 and would give
        // 4.75.
        EXPECT_EQ(reversed.head.startu, 0.75);
        EXPECT_THAT(curve_end_point(reversed, curve_end::last).value(), near(point_at(curve, 0.5)));
        for (const double share : shares) {
            EXPECT_THAT(point_along(reversed, share), near(point_along(curve, 1 - share)));
        }
    }
}

TEST(NurbCurve, JoiningMatchesDegreesWeightsAndParameters) {
    ncurve_body middle = awkward_curves()[1];
    // The curve is now cut off at 1, inside its knots, so joining has to work with the limits and
    // not with the first control point.
    middle.head.startu = 1;
    const vec3 from = point_at(middle, 1);
    const vec3 to = point_at(middle, 4);
    const vec3 x{1, 0, 0};
    // The line has order 2 and no weights, the middle curve has order 4 and weights, and the arc
    // starts at the point to. The last line begins far away from the arc's end.
    const std::vector<ncurve_body> curves = {line_to_nurb({{-5, 0, 0}, from}).value(), middle,
                                             arc_to_nurb({to - x, {0, 0, 1}, x, 2, 1}).value(),
                                             line_to_nurb({{9, 9, 9}, {}}).value()};
    const ncurve_body joined = join_curve_list(std::span(curves).first(3), 1e-9).value();
    EXPECT_TRUE(is_sound(make_item(joined)));
    // Each piece keeps the length of its own range: 1 for the line, 3 for the middle curve and 1
    // for the arc.
    EXPECT_EQ(joined.head.endu, 5);
    for (const double share : shares) {
        EXPECT_THAT(point_at(joined, share), near(point_along(curves[0], share)));
        EXPECT_THAT(point_at(joined, 1 + 3 * share), near(point_along(curves[1], share)));
        EXPECT_THAT(point_at(joined, 4 + share), near(point_along(curves[2], share)));
    }
    // The gap before the fourth curve makes the whole join fail, and so does an empty list.
    EXPECT_FALSE(join_curve_list(curves, 0.001));
    EXPECT_FALSE(join_curve_list({}, 0.001));
}

}  // namespace
}  // namespace quintor::test
