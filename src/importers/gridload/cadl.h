// The two CADL statements that hold a spline mesh. Each function removes what it has read from the
// front of the text, which is that of a whole file with LF line ends.
#pragma once

#include <string_view>

#include "importers/gridload/mesh.h"

namespace quintor {

// The number of points of the next SPLINE statement; 0 when there is none.
std::size_t find_spline_size(std::string_view& text);

// The spline in the next ARRAY statement. None when there is none, or when it does not hold twelve
// coefficients for each of its segments.
std::optional<mesh_spline> read_coefs(std::string_view& text);

}  // namespace quintor
