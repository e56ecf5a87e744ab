/*
 * Appends splines to a boundary list as a closed loop, and marks a loop that runs the wrong way by
 * flags alone, leaving its geometry as it is.
 */
#include "iges/trim/gen_bnd.h"

#include "iges/evaluate/uv.h"

namespace quintor::iges {

std::span<bnd_entry> bnd_add_loop(boundary_list& list, std::vector<spline_body> splines) {
    for (spline_body& spline : splines) list.push_back({std::move(spline)});
    // Moving from the splines leaves their count intact. The span holds only until the list grows
    // again.
    const auto loop = std::span(list).last(splines.size());
    loop.front().flags |= INTER_CLOSE;
    loop.back().flags |= INTER_CLOSE | INTER_LAST;
    return loop;
}

// The sense is that of the area, which all the records decide together.
bool bnd_orient_loop(std::span<bnd_entry> loop, bool is_hole) {
    std::vector<vec2> polygon;
    for (const bnd_entry& entry : loop) {
        for (const db_inter_uv& record : entry.spline.inter->records) {
            polygon.push_back({record.uv0[0], record.uv0[1]});
        }
    }
    const double area = polygon_area(polygon);
    if (area == 0) return false;
    // A negative area is clockwise, which is right for a hole and wrong for an outer loop.
    if ((area < 0) != is_hole) {
        for (bnd_entry& entry : loop) entry.flags |= INTER_SIDE;
    }
    return true;
}

}  // namespace quintor::iges
