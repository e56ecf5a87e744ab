// The arc of a G2 or G3 block, from its centre or its radius. All arcs lie parallel to XY.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "toolpath/format/records.h"

namespace quintor {

inline constexpr double nc_accy = 1e-6;  // a shorter move or vector is none

struct nc_arc {
    vec3 start;
    vec3 end;
    bool clockwise = false;
    std::optional<vec3> centre;
    std::optional<double> radius;  // negative for more than a half circle
};

// The record, or the message that says why there is no such arc.
std::variant<inc_arc, std::string_view> make_arc(const nc_arc& arc, double tolerance);

}  // namespace quintor
