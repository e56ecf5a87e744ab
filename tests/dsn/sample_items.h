// A small good item of each kind.
#pragma once

#include <vector>

#include "dsn/format/items.h"

namespace quintor::test {

// The nodes run along u first, then v. The lengths 1 - x and 1 - y give 1 where another node
// follows and 0 at the last column or row, where nothing is spanned.
inline surface_body sample_surface() {
    const auto node = [](double x, double y) {
        return db_surf_node{{x, y, 0}, {1, 0, 0}, {0, 1, 0}, {}, 1 - x, 1 - y};
    };
    surface_body surface = make_surface(2, 2, {node(0, 0), node(1, 0), node(0, 1), node(1, 1)});
    // Gives u and v different display modes, so a listing that mixes them up is noticed.
    surface.head.set_display({3, 4, DB_VKNOTS});
    return surface;
}

inline spline_body sample_spline() {
    return make_spline({{{0, 0, 0}, {1, 0, 0}, 2}, {{2, 0, 0}, {1, 0, 0}, 0}});
}

// The count is overwritten to match the two nodes, so callers set just the links and flags they
// need.
inline spline_body sample_boundary(db_inter inter) {
    spline_body spline = sample_spline();
    inter.n = 2;
    spline.inter = {inter, {{{0.25F, 0.5F}, {}, 0}, {{0.75F, 1}, {}, 1}}};
    return spline;
}

inline ncurve_body sample_ncurve() { return make_ncurve({0, 0, 1, 1}, {{0, 0, 0}, {1, 2, 3}}); }

// The v knots start at 2 rather than 0, so a start value below the range can be told from a
// default of zero.
inline nsurf_body sample_nsurf() {
    return make_nsurf(2, {0, 0, 1, 1}, {2, 2, 5, 5}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}},
                      {1, 2, 3, 4});
}

inline std::vector<db_item> one_of_each() {
    return {make_item(db_point{{1, 2, 3}}),
            make_item(db_line{{1, 2, 3}, {4, 5, 6}}),
            make_item(make_pline({{1, 2, 3}, {4, 5, 6}})),
            make_item(make_lmesh(2, 1, {{1, 2, 3}, {4, 5, 6}})),
            make_item(sample_surface()),
            make_item(db_layer{"outline"}),
            make_item(db_arc{{1, 2, 3}, {0, 0, 1}, {1, 0, 0}, 1.5, 4}),
            make_item(sample_spline()),
            make_item(sample_boundary({.flags = 0})),
            make_item(sample_boundary({.flags = DB_INTER_PARAM})),
            make_item(view_record{.name = "top", .number = 0x0205}),
            make_item(composite_body{{1, 2}, {{94, 126}, {}}}),
            make_item(sample_ncurve()),
            make_item(sample_nsurf())};
}

}  // namespace quintor::test
