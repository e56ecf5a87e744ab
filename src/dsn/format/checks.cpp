/*
 * Judges design items in three steps without changing them. is_consistent compares the counts in
 * an item's head with the data it holds, is_plausible tests the size of its geometry, and is_sound
 * requires both and also that the remaining numbers are finite. The order matters, because the
 * test of a surface walks its nodes by the head's counts and relies on them. count_excess_knots
 * stands apart and only counts.
 */
#include "dsn/format/checks.h"

#include <algorithm>
#include <cmath>

#include "dsn/format/layout.h"
#include "platform/overloaded.h"

namespace quintor {
namespace {

// Handed to lay_out_body, which reports the parts of an item to these three methods. `agrees`
// starts true and, once false, stays so.
struct count_pass {
    bool agrees = true;

    void value(const auto& /*field*/) {}
    void array(const auto& values, std::size_t count, std::size_t /*size*/) {
        agrees = agrees && values.size() == count;
    }
    bool block(const auto& part, bool present) {
        agrees = agrees && part.has_value() == present;
        // Answers whether the part is really there, not whether the head says so, since a missing
        // part has nothing to look into.
        return part.has_value();
    }
};

// Not-a-number fails the comparison, as it should.
bool is_scalar(double v) { return std::abs(v) <= db_largest_value; }
// A span length counts by its size, since files hold negative ones too; a weight must itself be
// positive, or the curve or surface has no shape.
bool is_positive(double v) { return is_scalar(v) && std::abs(v) >= db_smallest_value; }
bool is_weight(double v) { return is_scalar(v) && v >= db_smallest_value; }
bool is_point(const vec3& p) { return is_scalar(p.x) && is_scalar(p.y) && is_scalar(p.z); }
// Compares squares, which spares the root. A zero vector fails, as it gives no direction.
bool is_vector(const vec3& v) {
    return is_point(v) && vec_length_sq(v) >= db_smallest_value * db_smallest_value;
}

// An empty list passes any test, which is why a polyline also has to show n > 0.
bool all(const auto& values, auto test) { return std::ranges::all_of(values, test); }

// Wider than is_scalar: a number beyond db_largest_value passes as long as it is neither infinite
// nor not-a-number.
bool all_finite(auto... values) { return (std::isfinite(values) && ...); }

bool plausible(const db_point& point) { return is_point(point.p); }
bool plausible(const db_line& line) { return is_point(line.start) && is_point(line.end); }
bool plausible(const db_pline& pline) { return pline.n > 0 && all(pline.points, is_point); }
bool plausible(const db_lmesh& mesh) { return all(mesh.points, is_point); }

// The radius is tested only for its size, so zero and negative values pass.
bool plausible(const db_arc& arc) {
    return is_point(arc.center) && is_vector(arc.normal) && is_vector(arc.start_dir) &&
           is_scalar(arc.angle) && is_scalar(arc.radius);
}

bool plausible(const surface_body& surface) {
    const db_surf& head = surface.head;
    if (!all(std::array{head.startu, head.endu, head.startv, head.endv}, is_scalar)) return false;
    // Walks the nodes row by row without a bounds check, so there must be at least nrows * ncols
    // of them.
    const db_surf_node* node = surface.nodes.data();
    for (std::size_t row = 1; row <= head.nrows; ++row) {
        for (std::size_t column = 1; column <= head.ncols; ++column, ++node) {
            if (!all(std::array{node->p, node->u, node->v, node->uv}, is_point)) return false;
            // Spans lie between nodes: with 4 columns, hu counts in columns 1 to 3 and the last
            // one is unused. The same holds for hv in the last row. rest_is_finite looks at these
            // leftovers.
            if (column < head.ncols && !is_positive(node->hu)) return false;
            if (row < head.nrows && !is_positive(node->hv)) return false;
        }
    }
    return true;
}

bool plausible(const spline_body& spline) {
    return is_scalar(spline.head.start) && is_scalar(spline.head.end) &&
           all(spline.nodes, [&](const db_spline_node& node) {
               // The last node has no span after it, so its length is skipped. It is recognised by
               // its address, which works only while the node is taken by reference.
               return is_point(node.p) && is_vector(node.t) &&
                      (&node == &spline.nodes.back() || is_positive(node.length));
           });
}

bool plausible(const ncurve_body& curve) {
    return all(curve.knots, is_scalar) && all(curve.points, is_point) &&
           all(curve.weights, is_weight);
}

bool plausible(const nsurf_body& surface) {
    return all(surface.uknots, is_scalar) && all(surface.vknots, is_scalar) &&
           all(surface.points, is_point) && all(surface.weights, is_weight);
}

bool plausible(const view_record& view) {
    return all(view.matrix, is_point) &&
           all(view.display_matrix, [](const auto& row) { return all(row, is_scalar); });
}

// Layers and Composites hold no geometry.
bool plausible(const auto& /*body*/) { return true; }

bool finite(const inter_block& inter) {
    return all_finite(inter.head.start_dist, inter.head.end_dist) &&
           all(inter.records, [](const db_inter_uv& r) {
               return all_finite(r.uv0[0], r.uv0[1], r.uv1[0], r.uv1[1], r.t);
           });
}

// The numbers that `plausible` leaves untested.
bool rest_is_finite(const db_body& body) {
    // Has to keep step with the overloads of `plausible`: a number that one of them stops testing
    // belongs here. The generic case at the end accepts the other types.
    return std::visit(
        overloaded{[](const surface_body& s) {
                       return all(s.nodes,
                                  [](const db_surf_node& n) { return all_finite(n.hu, n.hv); });
                   },
                   [](const spline_body& s) {
                       // The test for an empty list comes first, because back() needs an element.
                       return (s.nodes.empty() || all_finite(s.nodes.back().length)) &&
                              (!s.inter || finite(*s.inter));
                   },
                   [](const ncurve_body& c) { return all_finite(c.head.startu, c.head.endu); },
                   [](const nsurf_body& s) {
                       return all_finite(s.head.startu, s.head.endu, s.head.startv, s.head.endv);
                   },
                   [](const view_record& v) {
                       return is_finite(v.origin) && all_finite(v.depth, v.scale);
                   },
                   [](const auto& /*other*/) { return true; }},
        body);
}

}  // namespace

bool is_consistent(const db_item& item) {
    count_pass pass;
    lay_out_body(pass, item);
    // Compares the index of the variant with the type number, so the alternatives of db_body have
    // to stand in the order of those numbers.
    return has_layout(item.header.type) && item.body.index() == item.header.type && pass.agrees;
}

bool is_plausible(const db_item& item) {
    // The lambda lets the overload be chosen for the body at hand. A new body type without its own
    // overload falls to the generic one and passes.
    return std::visit([](const auto& body) { return plausible(body); }, item.body);
}

bool is_sound(const db_item& item) {
    // is_consistent has to stay first: && stops at its failure, before the geometry is walked by
    // counts that do not match.
    return is_consistent(item) && is_plausible(item) && rest_is_finite(item.body);
}

std::size_t count_excess_knots(std::span<const double> knots, std::size_t order) {
    std::size_t excess = 0;
    std::size_t repeats = 0;
    for (std::size_t i = 1; i < knots.size(); ++i) {
        // With order 4, the knots 0 0 0 0 0 1 bring repeats to 1, 2, 3, 4 and back to 0, so only
        // the fifth zero is in excess. Each knot is compared with its neighbour, not with the
        // first of the group. Order 0 counts each knot after the first.
        repeats = std::abs(knots[i] - knots[i - 1]) <= db_smallest_value ? repeats + 1 : 0;
        if (repeats >= order) ++excess;
    }
    return excess;
}

}  // namespace quintor
