// The boundary list of one trimmed surface: its intersect splines, loop after loop, with the flags
// that say where each loop ends and which way round it is to be read.
#pragma once

#include <span>
#include <vector>

#include "dsn/format/items.h"

namespace quintor::iges {

// The most splines around one surface.
inline constexpr std::size_t NBOUND = 500;

struct bnd_entry {
    spline_body spline;
    std::uint16_t flags = 0;  // INTER_LAST and its like
};

using boundary_list = std::vector<bnd_entry>;

// Adds the splines, of which there must be one at least, as a closed loop; gives its entries.
std::span<bnd_entry> bnd_add_loop(boundary_list& list, std::vector<spline_body> splines);

// Sets INTER_SIDE on a loop that does not have the face on its left: an outer loop must run
// counter-clockwise in the parameters, and a hole clockwise. False when the loop encloses nothing.
[[nodiscard]] bool bnd_orient_loop(std::span<bnd_entry> loop, bool is_hole);

}  // namespace quintor::iges
