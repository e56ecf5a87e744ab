// From the chains of a face's boundaries to loops that are continuous and closed in the surface's
// parameters.
//
// A chain that crosses a seam is cut there, and its pieces are joined along the edges of the range.
// So a face or hole that straddles the seam becomes a loop on either side of it, and a chain that
// goes right around the surface, a ring, is closed by way of another ring or of a pole.
#pragma once

#include "iges/trim/chain.h"

namespace quintor::iges {

struct trim_boundary {
    std::vector<chain> chains;
    bool is_hole = false;
    bool has_gap = false;  // somewhere its curves do not meet
};

// None when the runs wind around the surface more than once, or fall apart.
std::optional<trim_boundary> make_boundary(const std::vector<inter_run>& runs, boundary_form form,
                                           bool is_hole, const trim_target& target,
                                           std::optional<vec2> inside = std::nullopt);

// Whether it is a mere point or slit.
bool encloses_nothing(const trim_boundary& boundary, const uv_range& range);

// It may run either way round.
struct trim_loop {
    std::vector<inter_run> runs;
    bool is_hole = false;
    std::size_t boundary = 0;  // the same in the loops that bound one region together
};

std::vector<vec2> loop_polygon(const trim_loop& loop);

// The outer loops first. None when the chains cannot be closed.
std::optional<std::vector<trim_loop>> close_loops(std::vector<trim_boundary> boundaries,
                                                  trim_target& target);

}  // namespace quintor::iges
