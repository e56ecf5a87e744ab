// What igeswrite exports comes back through igesload as the same geometry.

#include "iges_file.h"
#include "support/matchers.h"
#include "support/sandbox.h"

namespace quintor::test {
namespace {

design round_trip(const std::vector<db_item>& items) {
    const std::string text = exported_text(items);
    const sandbox box;
    box.write("back.igs", text);
    const run_result result = box.run({"igesload", "back"});
    EXPECT_EQ(result.status, 0) << result;
    return read_design(box.read("back.dsn"));
}

TEST(RoundTrip, PointsLinesAndPolylines) {
    const vec3 a{1e-6, -2.5, 1.0 / 3};
    const vec3 b{100.0 / 7, 0, 3};
    const design back = round_trip(
        {make_item(db_point{a}), make_item(db_line{a, b}), make_item(make_pline({b, a, -b}))});
    EXPECT_THAT(back.all<db_point>().at(0).p, near(a));
    EXPECT_THAT(back.all<db_line>().at(0).start, near(a));
    EXPECT_THAT(back.all<db_line>().at(0).end, near(b));
    EXPECT_THAT(back.all<db_pline>().at(0).points, ElementsAre(near(b), near(a), near(-b)));
}

TEST(RoundTrip, ArcsAndCirclesInManyPlanes) {
    std::vector<db_item> items;
    for (int plane = 0; plane < 50; ++plane) {
        const double tilt = pi * plane / 49;
        const vec3 across{-std::sin(plane), std::cos(plane), 0};
        const vec3 normal =
            std::sin(tilt) * vec3{across.y, -across.x, 0} + vec3{0, 0, std::cos(tilt)};
        for (const double angle : {0.01, 2.0, pi, 5.0, two_pi}) {
            const vec3 start = arc_point({{}, normal, across, 0, 1}, 3 * angle + 1);
            const auto layer = static_cast<std::uint8_t>(items.size());
            items.push_back(make_item(db_arc{{3, -4, 5}, normal, start, angle, 2.5}, layer));
        }
    }
    const design back = round_trip(items);
    EXPECT_EQ(back.all<db_arc>().size(), items.size());
    for (const db_item& item : back.items) {
        const auto* arc = std::get_if<db_arc>(&item.body);
        if (arc == nullptr) continue;
        const auto& sent = std::get<db_arc>(items.at(item.header.layer).body);
        for (const double fraction : {0.0, 0.3, 1.0}) {
            EXPECT_THAT(arc_point(*arc, fraction * arc->angle),
                        near(arc_point(sent, fraction * sent.angle)));
        }
    }
}

}  // namespace
}  // namespace quintor::test
