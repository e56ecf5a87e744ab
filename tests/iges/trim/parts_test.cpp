// The parts of an entity belong to it: they are translated in its space when it is, discarded with
// it when it is not, and never written twice by the groups that list them.

#include <cstdio>
#include <limits>
#include <sstream>

#include "judge.h"
#include "support/matchers.h"

namespace quintor::test {
namespace {

using testing::Pair;

// The status of an entity that belongs to another one. The tests below turn on whether an entity
// has it.
const de_fields part = {.status = subordinate};

// A 100 x 100 plane at z 5 and, on it, the edge of a 50 x 50 square, in space and in the plane's
// parameters.
struct square_on_plane {
    int surface;
    int in_space;
    int in_uv;
};

// Adds eleven entities: the plane, and four lines with their composite for each of the two
// squares. Only the status of the plane can be chosen; the curves are always subordinate. The
// control points run along x first, so u is x / 100 and v is y / 100, and 0.25 in the parameters
// is 25 in space.
square_on_plane add_square_on_plane(iges_model& model, const de_fields& plane = part) {
    const int surface =
        add_surface(model,
                    make_nsurf(2, {0, 0, 1, 1}, {0, 0, 1, 1},
                               {{0, 0, 5}, {100, 0, 5}, {0, 100, 5}, {100, 100, 5}}),
                    plane);
    const int in_space = add_polygon(model, {{25, 25, 5}, {75, 25, 5}, {75, 75, 5}, {25, 75, 5}});
    const int in_uv =
        add_polygon(model, {{0.25, 0.25, 0}, {0.75, 0.25, 0}, {0.75, 0.75, 0}, {0.25, 0.75, 0}});
    return {surface, in_space, in_uv};
}

// The sums of the summary's two columns, and its total.
struct summary_sums {
    int translated = 0;
    int discarded = 0;
    int total = 0;
};

summary_sums sums_of(const loaded& run) {
    summary_sums sums;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        int type = 0;
        int form = 0;
        int translated = 0;
        int discarded = 0;
        // Only a row of the table yields four numbers, so headings and other text are passed over.
        // A row of 128, 0, 1 and 0 adds one translated entity and none discarded.
        if (std::sscanf(line.c_str(), "  %d %d %d %d", &type, &form, &translated, &discarded) ==
            4) {
            sums.translated += translated;
            sums.discarded += discarded;
        }
        // Stores nothing unless the words before the number match, so other lines leave the total
        // as it is, and it stays 0 if no line has it.
        std::sscanf(line.c_str(), " Total number of entities in file : %d", &sums.total);
    }
    return sums;
}

// An entity takes two DE numbers and the first is 1, so after eleven entities the next is 23, and
// the division drops the odd one.
int entities_in(const iges_model& model) { return model.next_de() / 2; }

TEST(Parts, AFaceOnAPlaneIsItsSquareWhereverItStands) {
    // A face that nothing refers to is translated even when its status says that it belongs to
    // something.
    for (const std::string status : {"00000000", subordinate}) {
        iges_model model;
        const square_on_plane square = add_square_on_plane(model);
        add_face(model, square.surface, add_boundary(model, square.in_uv, square.in_space), {},
                 {.status = status});

        const loaded run = load_iges(model);
        const judged_face face = judge_faces(run.dsn, 0.001).at(0);
        EXPECT_NEAR(face.area, 2500, 0.01) << status;
        EXPECT_THAT(face.centroid, near({50, 50, 5}, 1e-6));
        EXPECT_EQ(run.dsn.all<nsurf_body>().size(), 1) << status;
        // The lines of the boundary become Splines of the face and must not appear as lines too,
        // yet they count as translated in the summary, as do all the other parts.
        EXPECT_THAT(run.dsn.all<db_line>(), IsEmpty());
        EXPECT_EQ(sums_of(run).translated, entities_in(model));
    }
}

TEST(Parts, AreDiscardedWithTheEntityThatTheyBelongTo) {
    struct owner {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get all they need from the
        // model and the square.
        void (*add)(iges_model& model, const square_on_plane& square);
        arguments options;
    };
    const std::vector<owner> owners = {
        {"bounded surface",
         [](iges_model& model, const square_on_plane& square) {
             // The boundary holds one curve in space, with sense 1, and one curve in the
             // parameters that goes with it.
             const int boundary = model.add(
                 141, params(1, 0, square.surface, 1, square.in_space, 1, 1, square.in_uv), part);
             model.add(143, params(1, square.surface, 1, boundary));
         }},
        {"solid",
         [](iges_model& model, const square_on_plane& square) {
             // The smallest topology that carries the square: one vertex at its first corner, and
             // one edge that begins and ends there because the curve is closed. Loop, face and
             // shell then each hold just one member.
             const int vertices =
                 model.add(502, params(1, vec3{25, 25, 5}), {.form = 1, .status = subordinate});
             const int edges = model.add(504, params(1, square.in_space, vertices, 1, vertices, 1),
                                         {.form = 1, .status = subordinate});
             const int loop = model.add(508, params(1, 0, edges, 1, 1, 1, 0, square.in_uv),
                                        {.form = 1, .status = subordinate});
             const int face = model.add(510, params(square.surface, 1, 1, loop),
                                        {.form = 1, .status = subordinate});
             const int shell =
                 model.add(514, params(1, face, 1), {.form = 1, .status = subordinate});
             model.add(186, params(shell, 1, 0));
         }},
        {"skipped face, whose boundary names the surface as well",
         [](iges_model& model, const square_on_plane& square) {
             // The surface has two owners here. Skipping the face does not free it, because the
             // boundary, which is not skipped, still names it; with a boundary that leaves the
             // surface out, -s144 does give the surface.
             const int boundary =
                 model.add(142, params(0, square.surface, square.in_uv, square.in_space, 0), part);
             add_face(model, square.surface, boundary);
         },
         {"-s144"}},
        {"unused subfigure",
         [](iges_model& model, const square_on_plane& square) {
             // Nothing places this definition, so its three members have nowhere to appear.
             model.add(308,
                       params(0, "7HSQUARES", 3, square.surface, square.in_space, square.in_uv));
         }},
    };
    for (const owner& o : owners) {
        iges_model model;
        o.add(model, add_square_on_plane(model));
        const loaded run = load_iges(model, o.options);
        EXPECT_THAT(run.dsn.items, IsEmpty()) << o.name;
        // The pair is the number translated, then the number discarded. The eight lines are the
        // four sides in space and the four in the parameters.
        EXPECT_THAT(run.counted(128), Pair(0, 1)) << o.name;
        EXPECT_THAT(run.counted(110), Pair(0, 8)) << o.name;
        const summary_sums sums = sums_of(run);
        EXPECT_EQ(sums.translated, 0) << o.name;
        // Owners and parts must all be counted, once each: the bounded surface makes 13 entities
        // with its boundary and the square, the solid 17.
        EXPECT_EQ(sums.discarded, entities_in(model)) << o.name;
        EXPECT_EQ(sums.total, entities_in(model)) << o.name;
    }
}

// Types that the user leaves out are taken as not there, so that -t 128 gives the surfaces of the
// faces. Their curves in space stand on their own as well; those in the surface's parameters, and
// the parts of a face that a transformation of its own places, never do.
TEST(Parts, OfEntitiesThatTheUserLeavesOutStandOnTheirOwnInTheModelsSpace) {
    struct choice {
        const char* name;
        arguments options;
        bool moved;
        std::size_t surfaces;
        std::size_t lines;
        int translated;  // with the composite of the lines where it is chosen
    };
    // With faces alone skipped, the boundary still owns its curves, so just the surface comes out.
    // With boundaries skipped as well, the four lines in space and their composite join it, which
    // makes 6. When only 110 and 128 are chosen the composite is left out, which makes 5.
    const std::vector<choice> choices = {
        {"surfaces", {"-t128"}, false, 1, 0, 1},
        {"surfaces and lines", {"-t110", "-t128"}, false, 1, 4, 5},
        {"faces", {"-s144"}, false, 1, 0, 1},
        {"faces and their boundaries", {"-s144", "-s142"}, false, 1, 4, 6},
        {"a moved face", {"-t110", "-t128"}, true, 0, 0, 0},
    };
    for (const choice& c : choices) {
        iges_model model;
        const square_on_plane square = add_square_on_plane(model);
        // The matrix is the identity: that the face refers to one at all is enough to hold its
        // parts back, whatever it does to them. A 0 means that the face has no matrix.
        const int shift = c.moved ? model.add(124, params(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0)) : 0;
        add_face(model, square.surface, add_boundary(model, square.in_uv, square.in_space), {},
                 {.matrix = shift});

        const loaded run = load_iges(model, c.options);
        const auto surfaces = run.dsn.all<nsurf_body>();
        ASSERT_EQ(surfaces.size(), c.surfaces) << c.name;
        const auto lines = run.dsn.all<db_line>();
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        // This tells the two squares apart: the sides in space lie at z 5, those in the parameters
        // at z 0.
        for (const db_line& line : lines) {
            EXPECT_EQ(line.start.z, 5) << c.name;
            EXPECT_EQ(line.end.z, 5) << c.name;
        }
        EXPECT_THAT(judge_faces(run.dsn, 0.001), IsEmpty()) << c.name;
        const summary_sums sums = sums_of(run);
        EXPECT_EQ(sums.translated + sums.discarded, entities_in(model)) << c.name;
        EXPECT_EQ(sums.translated, c.translated) << c.name;
    }
}

// As the sender had it: it stands in the file on its own, whoever refers to it.
TEST(Parts, AnIndependentOneIsTranslatedOnItsOwn) {
    iges_model model;
    // The empty fields take away the subordinate status of the plane, and of nothing else.
    const square_on_plane square = add_square_on_plane(model, {});
    const int boundary =
        model.add(141, params(1, 0, square.surface, 1, square.in_space, 1, 1, square.in_uv), part);
    model.add(143, params(1, square.surface, 1, boundary));

    const loaded run = load_iges(model);
    EXPECT_EQ(run.dsn.all<nsurf_body>().size(), 1);
    EXPECT_THAT(run.dsn.all<db_line>(), IsEmpty());
    EXPECT_THAT(run.counted(128), Pair(1, 0));
    // The plane is the one survivor of the 13 entities; its curves are still parts of the bounded
    // surface and go with it.
    EXPECT_EQ(sums_of(run).discarded, entities_in(model) - 1);
}

// The parameters of an entity that is not translated may be faulty: then it has no parts.
TEST(Parts, AreSoughtWithoutEndingTheRunAtFaultyParameters) {
    iges_model model;
    const int point = model.add(116, "1,2,3", part);
    // Raw parameters carry their own type number and closing semicolon. This record has a blank
    // inside a number, and the next one announces a string of 999 characters that the record does
    // not hold.
    model.add_raw(186, params(186, point, "1 2,0;"));
    model.add_raw(143, params(143, 0, point, "1,999H;"));
    // A negative operand in a boolean tree is a pointer with its sign turned. The lowest int has
    // no positive counterpart, so turning its sign would overflow.
    model.add(180, params(1, std::numeric_limits<int>::min()));
    model.add(116, "4,5,6", part);

    const loaded run = load_iges(model);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dsn.all<db_point>().size(), 1);
    // Both points are subordinate, but only one of them is to be translated.
    EXPECT_THAT(run.counted(116), Pair(1, 1));
    EXPECT_THAT(run.err, Not(HasSubstr("error")));
}

// A face, a line and an arc, all listed by each of two groups, as some systems write their layers:
// after the entities, or before them.
TEST(Parts, GroupsThatShareTheirMembersWriteEachOnce) {
    const auto add_layer = [](iges_model& model) {
        const square_on_plane square = add_square_on_plane(model);
        add_face(model, square.surface, add_boundary(model, square.in_uv, square.in_space));
        model.add(110, params(vec3{0, 0, 9}, vec3{1, 0, 9}));
        // The arc starts and ends at the same point, which makes it a full circle at z 9.
        model.add(100, params(9, 0, 0, 1, 0, 1, 0));
        std::vector<int> all;
        // Lists every DE given so far, so the groups name the plane, the curves and the boundary
        // beside the face that they belong to.
        for (int de = 1; de < model.next_de(); de += 2) all.push_back(de);
        return all;
    };
    for (const bool groups_first : {false, true}) {
        iges_model model;
        std::vector<int> members;
        if (groups_first) {
            // Groups that come first must name entities that do not exist yet. A trial model with
            // two empty groups in front hands out the same numbers as the real one will: the
            // groups take DE 1 and 3, and the layer begins at 5.
            iges_model numbering;
            numbering.add(402, "0", {.form = 7});
            numbering.add(402, "0", {.form = 7});
            members = add_layer(numbering);
            // Drops the two trial groups from the list, which would otherwise have the groups list
            // themselves.
            members.erase(members.begin(), members.begin() + 2);
        } else {
            members = add_layer(model);
        }
        for (int group = 0; group < 2; ++group) {
            model.add(402, params(static_cast<int>(members.size()), members), {.form = 7});
        }
        // Must add the same entities in the same order as the trial did, or the members of the
        // groups would point at the wrong ones.
        if (groups_first) add_layer(model);

        const loaded run = load_iges(model);
        const auto faces = judge_faces(run.dsn, 0.001);
        ASSERT_EQ(faces.size(), 1) << groups_first;
        EXPECT_NEAR(faces[0].area, 2500, 0.01);
        EXPECT_EQ(run.dsn.all<nsurf_body>().size(), 1) << groups_first;
        // The one line is the separate one at z 9; the eight sides of the squares are not written
        // as lines.
        EXPECT_EQ(run.dsn.all<db_line>().size(), 1) << groups_first;
        EXPECT_EQ(run.dsn.all<db_arc>().size(), 1) << groups_first;
        EXPECT_THAT(run.counted(402, 7), Pair(2, 0));
        EXPECT_EQ(sums_of(run).translated, entities_in(model));
    }
}

// A subfigure definition that lists a face together with its surface and boundaries.
TEST(Parts, ASubfigurePlacesAFaceThatItListsWithItsPartsOnce) {
    iges_model model;
    const square_on_plane square = add_square_on_plane(model);
    // The face is subordinate, as a member of the definition, so it is expected only where the
    // subfigure is placed and not at its own z 5 as well.
    add_face(model, square.surface, add_boundary(model, square.in_uv, square.in_space), {}, part);
    std::vector<int> all;
    for (int de = 1; de < model.next_de(); de += 2) all.push_back(de);
    const int definition = model.add(308, params(0, "4HFACE", static_cast<int>(all.size()), all));
    // Each instance shifts the definition along z, by 10 and by 20, at scale 1, so the plane at z
    // 5 comes to 15 and 25.
    model.add(408, params(definition, 0, 0, 10, 1));
    model.add(408, params(definition, 0, 0, 20, 1));

    const loaded run = load_iges(model);
    const auto faces = judge_faces(run.dsn, 0.001);
    ASSERT_EQ(faces.size(), 2);
    EXPECT_THAT(faces[0].centroid, near({50, 50, 15}, 1e-6));
    EXPECT_THAT(faces[1].centroid, near({50, 50, 25}, 1e-6));
    // One surface for each instance: the definition lists the plane both by itself and through the
    // face, and that must not double it.
    EXPECT_EQ(run.dsn.all<nsurf_body>().size(), 2);
    EXPECT_THAT(run.dsn.all<db_line>(), IsEmpty());
    EXPECT_EQ(sums_of(run).translated, entities_in(model));
}

}  // namespace
}  // namespace quintor::test
