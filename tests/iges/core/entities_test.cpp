// What each simple entity, and each way of collecting entities, becomes in the design file.

#include <cmath>

#include "iges/support/iges_model.h"
#include "platform/text.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using testing::Pair;

// The twelve numbers are three rows of four: a rotation row followed by that row's translation.
// This one takes (x, y, z) to (-y, x, z).
constexpr const char* quarter_turn = "0,-1,0,0,1,0,0,0,0,0,1,0";  // about z
// Its determinant is -1, which is valid for geometry but makes a view left handed.
constexpr const char* mirror_x = "-1,0,0,0,0,1,0,0,0,0,1,0";
constexpr const char* unit_line = "0,0,0,1,0,0";

// An identity rotation, with the movement in the fourth number of each row.
std::string moved_by(const vec3& v) { return params(1, 0, 0, v.x, 0, 1, 0, v.y, 0, 0, 1, v.z); }

std::vector<vec3> points_of(const loaded& run) {
    std::vector<vec3> points;
    for (const db_point& point : run.dsn.all<db_point>()) points.push_back(point.p);
    return points;
}

TEST(Wireframe, MatricesApplyFromTheEntityOutwardsAndTheModelScaleLast) {
    iges_model model;
    model.global = global_parameters(2);
    const int outer = model.add(124, quarter_turn);
    // A matrix may have a matrix of its own, which applies after it. The point goes (1, 0, 0) ->
    // (2, 2, 3) -> (-2, 2, 3), and the model scale of 2 then gives (-4, 4, 6).
    const int inner = model.add(124, moved_by({1, 2, 3}), {.matrix = outer});
    model.add(116, "1,0,0", {.matrix = inner});
    model.add(110, "0,0,0,1,1,1", {.matrix = outer});

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(near({-4, 4, 6})));
    EXPECT_THAT(run.dsn.all<db_line>().at(0).end, near({-2, 2, 2}));
    // The pair holds the entities translated and those discarded.
    EXPECT_THAT(run.counted(124), Pair(2, 0));
}

TEST(Wireframe, AMatrixMustKeepVolumes) {
    iges_model model;
    // The determinant may be off by 0.00009 but not by 0.00011. A matrix within the limit is
    // applied as it stands, so the point lands at 1.00009 and not at 1.
    model.add(116, "1,0,0", {.matrix = model.add(124, "1.00009,0,0,0,0,1,0,0,0,0,1,0")});
    model.add(116, "2,0,0", {.matrix = model.add(124, "1.00011,0,0,0,0,1,0,0,0,0,1,0")});
    // Directory entries have odd numbers, so 2 names no entity, and 999 lies beyond the end. A
    // point whose matrix cannot be found is discarded, not placed without it.
    model.add(116, "3,0,0", {.matrix = 2});
    model.add(116, "4,0,0", {.matrix = 999});

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(near({1.00009, 0, 0})));
    EXPECT_THAT(run.counted(116), Pair(1, 3));
    EXPECT_THAT(run.out, HasSubstr("Invalid matrix, determinant not 1.0 or -1.0\n"));
}

TEST(Wireframe, ArcsSweepCounterClockwiseToTheirEnd) {
    // Each pair is the end's angle from the start and the sweep expected. An end at 5e-6 counts as
    // the start and makes a full circle, while 2e-5 is already a tiny arc. At -2e-5 the sweep goes
    // nearly all the way round.
    const std::vector<std::pair<double, double>> end_and_sweep = {
        {pi / 2, pi / 2}, {pi, pi},     {-pi / 2, 1.5 * pi},   {0, two_pi},
        {5e-6, two_pi},   {2e-5, 2e-5}, {-2e-5, two_pi - 2e-5}};
    iges_model model;
    for (const auto& [end, sweep] : end_and_sweep) {
        // The plane is z = 5, the centre (1, 1) and the start (3, 1), so the radius is 2.
        model.add(100, params(5, 1, 1, 3, 1, 1 + 2 * std::cos(end), 1 + 2 * std::sin(end)));
    }
    model.add(100, "0,1,1,1,1,2,2");  // no radius

    const loaded run = load_iges(model);
    const auto arcs = run.dsn.all<db_arc>();
    ASSERT_EQ(arcs.size(), end_and_sweep.size());
    for (std::size_t i = 0; i < arcs.size(); ++i) {
        EXPECT_NEAR(arcs[i].angle, end_and_sweep[i].second, 1e-12) << i;
        EXPECT_THAT(arc_end_point(arcs[i], false), near({3, 1, 5}));
    }
    // Seven arcs and the one without a radius make 8: the latter counts as translated although it
    // gives no arc.
    EXPECT_THAT(run.counted(100), Pair(8, 0));
}

TEST(Wireframe, AMirroredArcPassesThroughTheMirroredPoints) {
    iges_model model;
    model.add(100, "0,0,0,1,0,0,1", {.matrix = model.add(124, mirror_x, {.form = 1})});
    const db_arc arc = load_iges(model).dsn.all<db_arc>().at(0);
    // The quarter from (1, 0) to (0, 1) becomes one from (-1, 0) to (0, 1), which runs clockwise
    // seen from +z. As sweeps are counter-clockwise about the normal, start and end alone do not
    // prove the right side; the middle point does.
    EXPECT_THAT(arc_point(arc, arc.angle / 2), near({-std::sqrt(0.5), std::sqrt(0.5), 0}));
    EXPECT_THAT(arc_end_point(arc, true), near({0, 1, 0}));
}

TEST(Wireframe, CopiousDataIsTakenInItsGeometricForms) {
    iges_model model;
    // The first number tells how the points are given: 1 for pairs with a common z, here 7, and 2
    // for triples. Forms 20 and 13 below give no polyline.
    model.add(106, "1,3,7,0,0,1,0,1,1", {.form = 63});
    model.add(106, "2,2,1,2,3,4,5,6", {.form = 12});
    model.add(106, "1,2,0,0,0,1,1", {.form = 20});
    model.add(106, "3,1,0,0,0,0,0,1", {.form = 13});
    // A count of zero, a negative one and one far larger than the list are each discarded as an
    // entity of form 2.
    for (const char* count : {"2,0", "2,-1", "2,2000000000"}) model.add(106, count, {.form = 2});

    const loaded run = load_iges(model);
    const auto plines = run.dsn.all<db_pline>();
    ASSERT_EQ(plines.size(), 2);
    EXPECT_THAT(plines[0].points, ElementsAre(vec3{0, 0, 7}, vec3{1, 0, 7}, vec3{1, 1, 7}));
    EXPECT_THAT(plines[1].points, ElementsAre(vec3{1, 2, 3}, vec3{4, 5, 6}));
    EXPECT_THAT(run.counted(106, 2), Pair(0, 3));
}

TEST(Wireframe, ALongPathContinuesInASecondPolylineOrIsDiscardedWhole) {
    std::string pairs;
    // The empty last argument leaves a trailing comma, so the pieces can be joined into one list.
    for (int i = 0; i < 70000; ++i) pairs += params(i, 0, "");
    iges_model model;
    model.add(106, "1,70001,0," + pairs + "70000,0", {.form = 11});
    // Only the last of the 70001 points is out of range, after more than a polyline's worth of
    // good ones. None of them may remain in the design.
    model.add(106, "1,70001,0," + pairs + "1E20,0", {.form = 11});

    const loaded run = load_iges(model);
    const auto plines = run.dsn.all<db_pline>();
    ASSERT_EQ(plines.size(), 2);
    EXPECT_EQ(plines[0].points.back(), plines[1].points.front());
    // The second polyline starts with the last point of the first, so the two together hold 70001
    // + 1 points.
    EXPECT_EQ(plines[0].n + plines[1].n, 70002);
    EXPECT_EQ(plines[1].points.back(), (vec3{70000, 0, 0}));
    EXPECT_THAT(run.counted(106, 11), Pair(1, 1));
}

TEST(Wireframe, BadNumbersDiscardOnlyTheirEntity) {
    iges_model model;
    // 1D999 does not fit a double. 1E300 does, but is refused as a coordinate all the same. The
    // third point is good in itself and is lost through its matrix.
    model.add(116, "1D999,0,0", {.level = 4});
    model.add(116, "1E300,0,0");
    model.add(116, "1,0,0", {.matrix = model.add(124, "1,0,0,1E999,0,1,0,0,0,0,1,0")});
    // Each coordinate fits a double, but squaring distances of this size overflows.
    model.add(100, "0,1E200,0,-1E200,0,0,1");
    model.add(106, "2,99999999999,0,0,0", {.form = 12});
    model.add(116, "5,0,0", {.level = 4});

    const loaded run = load_iges(model);
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(points_of(run), ElementsAre(vec3{5, 0, 0}));
    EXPECT_THAT(run.counted(116), Pair(1, 3));
    EXPECT_THAT(run.counted(100), Pair(0, 1));
    EXPECT_THAT(run.counted(106, 12), Pair(0, 1));
    // The level shared by the first and last points still gets its layer item, although its first
    // point was discarded.
    EXPECT_EQ(run.dsn.all<db_layer>().back().name.str(), "Iges Layer 4");
}

TEST(Attributes, ALayerItemPrecedesTheFirstItemOfItsLevel) {
    iges_model model;
    // Layers keep the level modulo 256, so 300 becomes 44 and shares its layer with the next
    // point. One layer item therefore serves both, and it has the color of the first.
    model.add(116, "0,0,0", {.level = 300, .color = 2});
    model.add(116, "0,0,0", {.level = 44, .color = -13});
    // Without a level or color the point goes to layer 0 with color 15, and that layer gets its
    // item too.
    model.add(116, "0,0,0");

    const design dsn = load_iges(model).dsn;
    std::vector<db_gen_header> headers;
    for (const db_item& item : dsn.items) headers.push_back(item.header);
    EXPECT_THAT(headers,
                ElementsAre(db_gen_header{DB_LAYER, 0, 44, 12}, db_gen_header{DB_POINT, 0, 44, 12},
                            db_gen_header{DB_POINT, 0, 44, 10}, db_gen_header{DB_LAYER, 0, 0, 15},
                            db_gen_header{DB_POINT, 0, 0, 15}));
    EXPECT_EQ(dsn.all<db_layer>().at(0).name.str(), "Iges Layer 44");
}

TEST(Attributes, MembersTakeThoseOfTheOutermostOwnerThatDoesNotDefer) {
    iges_model model;
    const int line = model.add(110, unit_line, {.level = 1, .color = 1, .status = subordinate});
    const int inner =
        model.add(102, params(1, line), {.level = 2, .color = 2, .status = subordinate});
    model.add(102, params(1, inner), {.level = 3, .color = 3});
    // The final 01 of the status makes this curve defer to its members, so its own level and color
    // are not passed down.
    model.add(102, params(2, inner, line), {.level = 4, .color = 4, .status = "00000001"});
    const int member = model.add(110, unit_line, {.level = 1, .color = 1, .status = subordinate});
    model.add(402, params(1, member), {.form = 7, .level = 5, .color = 5});

    const loaded run = load_iges(model);
    std::vector<std::pair<int, int>> attributes;
    for (const db_item& item : run.dsn.items) {
        if (item.header.type == DB_LINE)
            attributes.emplace_back(item.header.layer, item.header.color);
    }
    // The same line comes out three times: with level 3 from the outermost curve, with level 2
    // through the inner curve where the outer one defers, and with its own level 1 as a direct
    // member. The group of form 7 imposes nothing, so its member keeps level 1.
    EXPECT_THAT(attributes, ElementsAre(Pair(3, 10), Pair(2, 12), Pair(1, 8), Pair(1, 8)));
    // Entities are counted, not the items made from them: the first line gives three items but
    // counts once.
    EXPECT_THAT(run.counted(110), Pair(2, 0));
}

TEST(Groups, IgnoreTheirMatrixAndOutliveBadMembers) {
    iges_model model;
    const int shift = model.add(124, moved_by({9, 9, 9}));
    const int point = model.add(116, "1,2,3", {.status = subordinate});
    const int orphan = model.add(116, "4,5,6", {.status = subordinate});
    // 2, -1 and 999 name no entity, yet the group counts as translated and its good member is
    // kept. The point stays at (1, 2, 3), so the group's matrix was not applied.
    model.add(402, params(4, 2, -1, 999, point), {.form = 1, .matrix = shift});
    // Form 2 is discarded as a group, and its member is picked up on its own in pass 2, which is
    // the one unprocessed entry reported.
    model.add(402, params(1, orphan), {.form = 2});
    // The count claims two billion members where one is given.
    model.add(402, "2000000000,3", {.form = 7});

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(vec3{1, 2, 3}, vec3{4, 5, 6}));
    EXPECT_THAT(run.counted(402, 1), Pair(1, 0));
    EXPECT_THAT(run.counted(402, 2), Pair(0, 1));
    EXPECT_THAT(run.out, HasSubstr("Out of memory, unable to allocate groups.\n"));
    EXPECT_THAT(run.out, HasSubstr("\nPass 2\nNumber of unprocessed de : 1\n"));
    // The progress line is overwritten with 43 blanks, so nothing of it stays on the screen.
    EXPECT_THAT(run.err, HasSubstr(" GROUP :     4 of     4 \r " + std::string(43, ' ') + "\r "));
}

// Lines apart from one another are not joined: the cylinder takes each member on its own.
TEST(Groups, HandBackEveryItemOfTheirMembers) {
    constexpr int count = 3002;
    iges_model model;
    std::vector<int> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Each line runs from i to i + 0.5, which leaves a gap of 0.5 before the next.
        lines.push_back(model.add(110, params(i, 0, 0, i + 0.5, 0, 0), {.status = subordinate}));
    }
    const int path = model.add(102, params(count, lines), {.status = subordinate});
    model.add(122, params(path, 0, 0, 1));

    const loaded run = load_iges(model);
    EXPECT_EQ(run.dsn.all<nsurf_body>().size(), count);
    EXPECT_THAT(run.counted(122), Pair(1, 0));
}

TEST(Groups, TranslateEachMemberOnceHoweverTheyNest) {
    iges_model model;
    const int point = model.add(116, "1,2,3", {.status = subordinate});
    // The point can be reached through every group, directly or nested, and some list it twice,
    // yet it gives one item. Composite curves differ: a line shared by several of them comes out
    // for each.
    const int inner = model.add(402, params(2, point, point), {.form = 7, .status = subordinate});
    model.add(402, params(3, inner, point, inner), {.form = 1});
    model.add(402, params(2, point, inner), {.form = 14});

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(vec3{1, 2, 3}));
    EXPECT_THAT(run.counted(402, 7), Pair(1, 0));
}

TEST(Subfigures, AnInstanceIsScaledTurnedMovedAndThenTransformedByItsParent) {
    iges_model model;
    model.global = global_parameters(10);
    const int turn = model.add(124, quarter_turn);
    const int point = model.add(116, "1,0,1", {.status = subordinate});
    // A definition lists its nesting depth, name, member count and members. An instance lists the
    // definition, a translation and a scale.
    const int dot = model.add(308, params(0, "3HDOT", 1, point), {.status = subordinate});
    const int inner =
        model.add(408, params(dot, 5, 0, 0, 2), {.matrix = turn, .status = subordinate});
    const int pair = model.add(308, params(1, "", 1, inner), {.status = subordinate});
    model.add(408, params(pair, 0, 0, 7, 3), {.matrix = turn});
    // A scale of 0 acts as 1: (1, 0, 1) moves to (1, 1, 1), and the model scale makes it (10, 10,
    // 10).
    model.add(408, params(dot, 0, 1, 0, 0));

    // (1, 0, 1) -> (2, 0, 2) -> (0, 2, 2) -> (5, 2, 2) -> (15, 6, 6) -> (-6, 15, 6) -> (-6, 15, 13)
    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(near({-60, 150, 130}), near({10, 10, 10})));
    // Placed by two instances, but counted as one entity.
    EXPECT_THAT(run.counted(116), Pair(1, 0));
}

TEST(Subfigures, ADefinitionIsTranslatedWhereverItsInstanceStands) {
    iges_model model;
    const int point = model.add(116, "1,2,3", {.status = subordinate});
    // This definition is not marked as subordinate, so it is met as an entity in its own right as
    // well as through its instance. Its member must still appear just once, moved to z = 4.
    const int used = model.add(308, params(0, "4HUSED", 1, point));
    model.add(308, params(0, "6HUNUSED", 1, point));
    model.add(408, params(used, 0, 0, 1, 1));

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(vec3{1, 2, 4}));
    // The definition without an instance is discarded, and its member gives no point at the
    // original place.
    EXPECT_THAT(run.counted(308), Pair(1, 1));
    EXPECT_THAT(run.out, HasSubstr("\nPass 2\nNumber of unprocessed de : 1\n"));
}

// A group may list the members of a definition, or the definition itself; only the instances place
// them, each in its own space and each once.
TEST(Subfigures, OnlyTheirInstancesPlaceADefinitionsMembers) {
    iges_model model;
    const int point = model.add(116, "1,2,3", {.status = subordinate});
    const int again = model.add(402, params(1, point), {.form = 7, .status = subordinate});
    // Within the definition the point is listed twice and reached once more through the inner
    // group, but each instance places it once.
    const int definition = model.add(308, params(0, "", 3, point, again, point));
    model.add(408, params(definition, 0, 0, 1, 1));
    // This group stands between the two instances, so the definition is already in use when its
    // member is listed here. No point may appear at (1, 2, 3).
    model.add(402, params(2, point, definition), {.form = 7});
    model.add(408, params(definition, 0, 0, 2, 1));

    const loaded run = load_iges(model);
    EXPECT_THAT(points_of(run), ElementsAre(vec3{1, 2, 4}, vec3{1, 2, 5}));
    EXPECT_THAT(run.counted(116), Pair(1, 0));
    EXPECT_THAT(run.counted(308), Pair(1, 0));
}

TEST(Nesting, CirclesAreDiscardedAndTheirOtherMembersKeptOnce) {
    iges_model model;
    const int point = model.add(116, "1,0,0", {.status = subordinate});
    // next_de() is the number the entity being added will get, so this curve lists itself twice.
    // Likewise the matrix below refers to itself, and the line that uses it is lost with it.
    model.add(102, params(2, model.next_de(), model.next_de()));
    const int matrix = model.add(124, quarter_turn, {.matrix = model.next_de()});
    model.add(110, unit_line, {.matrix = matrix});
    const int definition =
        model.add(308, params(0, "", 1, model.next_de(1)), {.status = subordinate});
    model.add(408, params(definition, 0, 0, 0, 1));

    // Twenty groups, each of which holds all twenty.
    std::vector<int> groups(20);
    // The numbers are worked out before any group is added, so each group can list those that come
    // after it.
    for (int i = 0; i < 20; ++i) groups[i] = model.next_de(i);
    // Only the first group also lists the point. All twenty groups are discarded, but the point
    // has to survive, and only once.
    model.add(402, params(21, groups, point), {.form = 7});
    for (int i = 1; i < 20; ++i) model.add(402, params(20, groups), {.form = 7});

    const loaded run = load_iges(model);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(points_of(run).size(), 1);
    for (const int type : {102, 110, 124, 308, 408})
        EXPECT_THAT(run.counted(type), Pair(0, 1)) << type;
    EXPECT_THAT(run.counted(402, 7), Pair(0, 20));
}

TEST(Nesting, NestsTooDeepOrTooWideEndButAHundredLevelsAreTranslated) {
    struct nest {
        int levels;
        int copies;  // of the next level in each
        bool translated;
    };
    // The chain of 20000 would be a danger to the call stack. The nest of 60 has only 60 curves
    // above its end, but with two copies at each level about 2^60 paths lead there, so a limit on
    // depth alone would not end it.
    for (const nest& n : {nest{100, 1, true}, nest{20000, 1, false}, nest{60, 2, false}}) {
        iges_model model;
        for (int level = 0; level < n.levels; ++level) {
            // Only the outermost curve has form 1, so counted(102, 1) tells the fate of the whole
            // nest.
            model.add(102, params(n.copies, std::vector(n.copies, model.next_de(1))),
                      {.form = level == 0 ? 1 : 0});
        }
        // An empty curve gives the last level something to point to.
        model.add(102, "0");
        const loaded run = load_iges(model);
        EXPECT_EQ(run.status, 0);
        // The flag serves as a count: true and false become the pair (1, 0), or (0, 1) when the
        // nest is refused.
        EXPECT_THAT(run.counted(102, 1), Pair(n.translated, !n.translated)) << n.levels;
    }
}

TEST(Views, HoldTheirRotationAndConsumeTheirClippingPlanes) {
    iges_model model;
    const int matrix = model.add(124, "1,0,0,1,0,0,-1,2,0,1,0,3");
    model.add(410, params(300, 2.5, 0, model.next_de(1), 0, 0, 0, 0),
              {.matrix = matrix, .label = "FRONT"});
    model.add(108, "1,0,0,0,0,0,0,0,0", {.form = 1});
    // The number is held to 9999 and the scale of 0 is replaced by 1.
    model.add(410, "10000,0");
    model.add(410, "1,1", {.matrix = model.add(124, mirror_x)});
    model.add(410, "-11,1");
    // The view is discarded for its missing matrix, but the plane after it is still taken as part
    // of a view and gives no item.
    model.add(410, params(12, 1, 0, model.next_de(1), 0, 0, 0, 0), {.matrix = 999});
    model.add(108, "0,0,1,0,0,0,0,0,0", {.status = subordinate});
    model.add(410, "2,1.,0.,0.,1.,0.,0.,0.,0.,0.,9.,0.,1.,0.,5.,-1.,1.,-1.,1.,0,0.,0.",
              {.form = 1});

    const loaded run = load_iges(model);
    ASSERT_EQ(run.dsn.items.size(), 2);
    // The header holds the view number plus 10, split over the layer and color bytes: 300 becomes
    // 310, or 1 * 256 + 54.
    EXPECT_EQ(run.dsn.items[0].header, (db_gen_header{DB_VIEW, 0, 310 % 256, 310 / 256}));
    const auto views = run.dsn.all<view_record>();
    EXPECT_EQ(views[0].name.str(), "Iges View 300 '   FRONT'");
    // The matrix keeps the rotation rows of entity 124, and its fourth column 1, 2, 3 becomes the
    // origin.
    EXPECT_EQ(views[0].matrix, (mat3{{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}));
    EXPECT_THAT(views[0].display_matrix[1], ElementsAre(0, 0, -1, 0));
    EXPECT_EQ(views[0].origin, (vec3{1, 2, 3}));
    EXPECT_EQ(views[0].depth, -2);
    EXPECT_EQ(views[0].scale, 2.5);
    EXPECT_EQ(views[1].number, 9999);
    EXPECT_EQ(views[1].scale, 1);
    EXPECT_THAT(run.counted(108), Pair(0, 2));
    // Views 300 and 10000 are kept. The mirrored one, number -11 and the one with matrix 999 are
    // discarded, and the view of form 1 is counted apart.
    EXPECT_THAT(run.counted(410), Pair(2, 3));
    EXPECT_THAT(run.counted(410, 1), Pair(0, 1));
    EXPECT_THAT(run.out, HasSubstr("View has left handed matrix.\n"));
}

}  // namespace
}  // namespace quintor::test
