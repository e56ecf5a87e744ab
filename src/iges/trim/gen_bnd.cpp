#include "iges/trim/gen_bnd.h"

#include "iges/evaluate/uv.h"

namespace quintor::iges {
namespace {

vec2 record_point(const db_inter_uv& record) { return {record.uv0[0], record.uv0[1]}; }

}  // namespace

std::span<bnd_entry> bnd_add_loop(boundary_list& list, std::vector<spline_body> splines) {
    for (spline_body& spline : splines) list.push_back({std::move(spline)});
    const auto loop = std::span(list).last(splines.size());
    loop.front().flags |= INTER_CLOSE;
    loop.back().flags |= INTER_CLOSE | INTER_LAST;
    return loop;
}

// The sense is that of the area, which all the records decide together.
bool bnd_orient_loop(std::span<bnd_entry> loop, bool is_hole) {
    constexpr double least_share = 1e-7;  // of the loop's box; less is the rounding of the records
    const vec2 origin = record_point(loop.front().spline.inter->records.front());
    vec2 last;
    vec2 reach;
    double twice_area = 0;
    for (const bnd_entry& entry : loop) {
        for (const db_inter_uv& record : entry.spline.inter->records) {
            const vec2 next = record_point(record) - origin;
            twice_area += vec2_cross(last, next);
            reach = {std::max(reach.u, std::abs(next.u)), std::max(reach.v, std::abs(next.v))};
            last = next;
        }
    }
    if (!(std::abs(twice_area) > least_share * reach.u * reach.v)) return false;
    if ((twice_area < 0) != is_hole) {
        for (bnd_entry& entry : loop) entry.flags |= INTER_SIDE;
    }
    return true;
}

}  // namespace quintor::iges
