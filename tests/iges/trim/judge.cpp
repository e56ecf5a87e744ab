/*
 * Builds IGES entities for the tests and measures the faces that a load makes of them. The add
 * functions each put entities into a model and return a DE, which the next one takes as a
 * parameter, so parts are added before what refers to them. In the other direction, judge_faces
 * goes through a loaded design, follows the chain of Splines of each Composite, and joins their uv
 * records into loops. The loops give area and centroid by integration along their steps, and are
 * kept so that holds can count windings around a point.
 */
#include "judge.h"

#include <gtest/gtest.h>

#include "../evaluate/shapes.h"
#include "iges/evaluate/closest.h"
#include "iges/evaluate/curve.h"

namespace quintor::test {
namespace {

using namespace iges;

// Area and the sum of area times position. Both grow by the same signed shares, so their quotient
// is the centroid even after holes have been taken off.
struct moments {
    double area = 0;
    vec3 first;
};

// Gauss's rule of three points on so many parts of [0, 1].
void integrate(int parts, auto add) {
    // The outer points of the rule lie sqrt(3/5) of a half part from its middle, which is
    // sqrt(0.15) of a whole part. The weights 5, 8 and 5 over 18 add up to 1 over all parts, so
    // the caller multiplies by the length itself.
    const double offset = std::sqrt(0.15);
    for (int i = 0; i < parts; ++i) {
        add((i + 0.5 - offset) / parts, 5.0 / 18 / parts);
        add((i + 0.5) / parts, 8.0 / 18 / parts);
        add((i + 0.5 + offset) / parts, 5.0 / 18 / parts);
    }
}

// The shares of a step at which v passes from one span to the next. Gauss's rule is only as good
// as the integrand is smooth, which it is within a span.
std::vector<double> cuts_at_v_spans(const surface_handle& surface, vec2 from, vec2 to) {
    std::vector<double> cuts = {0};
    const span_table& spans = surface.spans(along_v);
    // Starts at 1 since only borders between spans matter. A step at constant v crosses none, and
    // the test on v also keeps the division from being by zero.
    for (std::size_t i = 1; i < spans.count() && to.v != from.v; ++i) {
        const double share = (spans[i].lo - from.v) / (to.v - from.v);
        if (share > 0 && share < 1) cuts.push_back(share);
    }
    cuts.push_back(1);
    // A step that falls in v meets the spans in reverse: from v 1 to 0, borders at 0.25 and 0.5
    // give shares 0.75 and 0.5. The pieces need them rising.
    std::ranges::sort(cuts);
    return cuts;
}

// Green's theorem: a step of a loop adds the strip between it and the edge where u starts.
void add_strip(const surface_handle& surface, vec2 from, vec2 to, double sense, moments& sum) {
    // The strip runs in u from the first span to the step, and is signed by the step's change in
    // v. For a square from 0.25 to 0.75 on a flat 100 x 100 surface, the right side going up adds
    // 3750, the left side going down takes off 1250, and the level sides add nothing, which leaves
    // 2500.
    const span_table& spans = surface.spans(along_u);
    const std::vector<double> cuts = cuts_at_v_spans(surface, from, to);
    for (std::size_t piece = 0; piece + 1 < cuts.size(); ++piece) {
        const interval shares{cuts[piece], cuts[piece + 1]};
        const vec2 start = vec2_lerp(from, to, shares.lo);
        const vec2 end_of_piece = vec2_lerp(from, to, shares.hi);
        const int parts = 1 + static_cast<int>(24 * surface.range().share(end_of_piece - start));
        integrate(parts, [&](double along, double outer_weight) {
            const vec2 end = vec2_lerp(start, end_of_piece, along);
            // The strip is integrated span by span in u, for the same reason as the cuts in v; the
            // last span ends at the step and not at its own border.
            for (std::size_t i = 0; i <= spans.index_of(end.u); ++i) {
                const interval u{spans[i].lo, std::min(spans[i].hi, end.u)};
                integrate(2, [&](double share, double weight) {
                    const surface_point at = surface.eval({u.at(share), end.v});
                    const double area = sense * outer_weight * (end_of_piece.v - start.v) * weight *
                                        u.length() * vec_length(vec_cross(at.su, at.sv));
                    sum.area += area;
                    sum.first += area * at.p;
                });
            }
        });
    }
}

vec2 uv_of(const db_inter_uv& record) { return {record.uv0[0], record.uv0[1]}; }

void expect_follows_records(const spline_body& spline, const surface_handle& surface,
                            double reach) {
    // The records have to run over the whole parameter range of the Spline. Halfway between two
    // records, where nothing pins the curve, the surface point must still be near it; the mean of
    // their t is only where the search for the closest point begins.
    const inter_block& block = spline.inter.value();
    EXPECT_EQ(block.head.end_index, block.records.size() - 2);
    EXPECT_EQ(block.records.front().t, 0);
    EXPECT_FLOAT_EQ(block.records.back().t, static_cast<float>(spline.head.end));
    const curve_handle curve = curve_handle::open(spline).value();
    double farthest = 0;
    for (std::size_t i = 1; i < block.records.size(); ++i) {
        const db_inter_uv& from = block.records[i - 1];
        const db_inter_uv& to = block.records[i];
        const vec3 middle = surface.point(vec2_lerp(uv_of(from), uv_of(to), 0.5));
        const curve_foot foot = curve_closest_point(curve, middle, (from.t + to.t) / 2, 1e-6);
        farthest = std::max(farthest, vec_distance(foot.point, middle));
    }
    EXPECT_LE(farthest, reach);
}

judged_face judge_face(const design& dsn, db_link composite, db_comp_entry entry, double reach) {
    const db_body& body = dsn.at(entry.surf).body;
    const auto* nurb = std::get_if<nsurf_body>(&body);
    EXPECT_EQ(nurb ? nurb->head.bnd : std::get<surface_body>(body).head.bnd, entry.inter);
    const surface_handle surface = opened(body);

    judged_face face;
    moments sum;
    std::vector<vec2> loop;
    // The chain ends at link 0. The step to the next link reads the Spline stored last, so each
    // turn must store its own before it can continue.
    for (db_link link = entry.inter; link != 0; link = face.splines.back().inter->head.next0) {
        const spline_body& spline =
            face.splines.emplace_back(std::get<spline_body>(dsn.at(link).body));
        const inter_block& block = spline.inter.value();
        EXPECT_EQ(block.head.surf0, entry.surf);
        EXPECT_EQ(block.head.bnd, composite);
        expect_follows_records(spline, surface, reach);
        if (!loop.empty()) {
            EXPECT_LT(surface.range().share(uv_of(block.records[0]) - loop.back()), 1e-5);
        }
        for (const db_inter_uv& record : block.records) loop.push_back(uv_of(record));
        if (!block.head.has(0, INTER_LAST)) continue;

        EXPECT_LT(surface.range().share(loop.back() - loop.front()), 1e-5);
        // The flag of the loop's last Spline decides for the whole loop. The strips are added in
        // the recorded order with the sign turned; the loop itself is reversed only afterwards, or
        // the sense would be applied twice.
        const bool reversed = block.head.has(0, INTER_SIDE);
        for (std::size_t i = 1; i < loop.size(); ++i) {
            add_strip(surface, loop[i - 1], loop[i], reversed ? -1 : 1, sum);
        }
        if (reversed) std::ranges::reverse(loop);
        face.sensed_loops.push_back(std::move(loop));
        loop.clear();
        ++face.loops;
    }
    // Points left over mean that the chain ended before a Spline was marked as the last of its
    // loop.
    EXPECT_TRUE(loop.empty());
    face.holes_alone = sum.area < 0;
    // Holes without an outer loop give a negative area. The edge where u ends, taken upwards, adds
    // the strip of the whole surface: a 50 x 50 hole in a 100 x 100 plane goes from -2500 to 7500.
    // This must come before the division for the centroid.
    if (face.holes_alone) {
        add_strip(surface, surface.range().at(1, 0), surface.range().at(1, 1), 1, sum);
    }
    face.surface = body;
    face.area = sum.area;
    face.centroid = sum.first / sum.area;
    return face;
}

// How often a loop goes counter-clockwise around a point.
int winding_number(const std::vector<vec2>& loop, vec2 point) {
    int winding = 0;
    vec2 from = loop.back();
    for (const vec2 to : loop) {
        const double side = vec2_cross(to - from, point - from);
        if (from.v <= point.v && to.v > point.v && side > 0) ++winding;
        if (from.v > point.v && to.v <= point.v && side < 0) --winding;
        from = to;
    }
    return winding;
}

}  // namespace

bool judged_face::holds(const vec3& place) const {
    const surface_handle opened_surface = opened(surface);
    surface_search search(opened_surface, 1e-9);
    const vec2 uv = search.surface_project_point(place, opened_surface.range().centre(), 1e-9).uv;
    // With holes alone the surface's own edge stands for the outer loop and counts 1. A hole runs
    // clockwise in sensed_loops, so a point in it comes to 1 - 1 = 0 and is outside.
    int winding = holes_alone ? 1 : 0;
    for (const std::vector<vec2>& loop : sensed_loops) winding += winding_number(loop, uv);
    return winding > 0;
}

int add_surface(iges_model& model, const nsurf_body& s, const de_fields& fields) {
    const db_nsurf& h = s.head;
    return model.add(
        128,
        params(h.nptsu - 1, h.nptsv - 1, h.orderu - 1, h.orderv - 1, "0,0,0,0,0", s.uknots,
               s.vknots, s.weights, s.points, h.startu, h.endu, h.startv, h.endv),
        fields);
}

int add_curve(iges_model& model, const db_body& curve) {
    const ncurve_body c = to_nurb_curve(curve).value();
    return model.add(126,
                     params(c.head.npts - 1, c.head.order - 1, "0,0,0,0", c.knots, c.weights,
                            c.points, c.head.startu, c.head.endu),
                     {.status = subordinate});
}

int add_composite(iges_model& model, const std::vector<int>& members) {
    return model.add(102, params(static_cast<int>(members.size()), members),
                     {.status = subordinate});
}

int add_polygon(iges_model& model, const std::vector<vec3>& corners) {
    std::vector<int> sides;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // The remainder leads the last corner back to the first, so four corners give four lines
        // and, with the composite, five entities.
        sides.push_back(model.add(110, params(corners[i], corners[(i + 1) % corners.size()]),
                                  {.status = subordinate}));
    }
    return add_composite(model, sides);
}

int add_boundary(iges_model& model, int uv_curve, int xyz_curve, int preference) {
    // The second 0 leaves the surface unnamed here; only the face refers to it.
    return model.add(142, params(0, 0, uv_curve, xyz_curve, preference), {.status = subordinate});
}

int add_face(iges_model& model, int surface, int outer, const std::vector<int>& holes,
             const de_fields& fields) {
    const std::string head =
        params(surface, outer != 0 ? 1 : 0, static_cast<int>(holes.size()), outer);
    // An outer of 0 also clears the flag before the count of holes, which makes the surface's own
    // edge the outer boundary. Surface 1 with the single hole 23 is written as 1,0,1,0,23.
    return model.add(144, holes.empty() ? head : params(head, holes), fields);
}

std::vector<judged_face> judge_faces(const design& dsn, double reach) {
    std::vector<judged_face> faces;
    // The faces come in the order of index_of, on which tests that pick one by its place rely.
    for (const auto& [link, index] : dsn.index_of) {
        if (const auto* composite = std::get_if<composite_body>(&dsn.items[index].body)) {
            EXPECT_EQ(composite->head.n, 1);
            EXPECT_EQ(composite->head.nmax, 21);
            faces.push_back(judge_face(dsn, link, composite->entries.front(), reach));
        }
    }
    return faces;
}

}  // namespace quintor::test
