// An IGES arc lies parallel to the xy plane of a transformation matrix. Arcs that face the same way
// are grouped into views, so that they can share one.
#pragma once

#include <vector>

#include "dsn/format/items.h"

namespace quintor::iges_export {

// An arc joins a view whose normal is at most this many radians from its own.
inline constexpr double max_view_angle = 0.005;

struct arc_record {
    db_gen_header header;
    db_arc arc;
};

struct arc_view {
    view_record frame;  // that of the first arc
    std::vector<arc_record> arcs;
};

// Whether the arc has a plane and a length, and numbers that can be computed with.
bool is_exportable(const db_arc& arc);

// Takes exportable arcs. They come back ordered by normal, and otherwise in the order given.
std::vector<arc_view> group_into_views(std::vector<arc_record> arcs);

// The furthest that any arc's circle reaches out of the plane in which its view puts it.
double largest_flattening(const std::vector<arc_view>& views);

}  // namespace quintor::iges_export
