// The geometry of toolpath records in doubles, and between a construction view and the world.
#pragma once

#include "toolpath/format/records.h"
#include "util/inccalc.h"

namespace quintor {

struct inc_arc_d {
    vec3 centre;
    vec3 normal;
    vec3 end;
    double radius = 0;
};

struct inc_point5_d {
    vec3 point;
    vec3 axis;
};

inc_arc_d inc_arc_to_doubles(const inc_arc& arc);
inc_point5_d inc_5axis_to_doubles(const inc_point5& move);
inc_arc_d inc_arc_to_world(const inc_arc_d& arc, const view_record& frame);

// The arc that a record with this code cuts from `start`, seen along its normal: the rise of a
// helix is not part of it. An arc that ends at its start is a full circle. Nothing when the record
// has no normal, or `start` lies on its axis.
std::optional<db_arc> inc_arc_from(const vec3& start, inc_code code, const inc_arc_d& arc);

// The frame in which frame_to_world gives p x R + T.
view_record frame_from_inc_view(const affine_matrix& view);

}  // namespace quintor
