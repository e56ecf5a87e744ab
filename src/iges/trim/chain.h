// Putting the runs of a boundary in order, each starting where the last one ended.
//
// This is done on the surface and not in space, where the two sides of a seam are one. A run along
// a seam may lie on either side; the chain takes the one on which it can go on.
#pragma once

#include <optional>
#include <vector>

#include "iges/trim/gen_int.h"
#include "iges/trim/target.h"

namespace quintor::iges {

// How the chain gets from the end of one run to the start of the next.
struct chain_link {
    double gap = 0;
    vec2 turns;         // 1 or -1 in a direction in which it crosses the seam, upwards or downwards
    edge_set pole = 0;  // the pole at which both ends lie

    bool crosses_seam() const { return turns != vec2{}; }
};

// Link i follows run i; the last leads back to the first run.
struct chain {
    std::vector<inter_run> runs;
    std::vector<chain_link> links;

    // How often it winds around the surface in each direction.
    vec2 winding() const;

    // In the parameters, with the seams unrolled; positive when it runs counter-clockwise.
    double area(const uv_range& range) const;
};

// The furthest that the end of a run is from any other end, of those that have one within `limit`.
double widest_gap(const std::vector<inter_run>& runs, double limit);

enum class boundary_form { xyz, uv };

// Every run is placed, at the nearest free end however far that is. There is more than one chain
// only when runs are left over that lie well away from a chain that has closed.
//
// Between two poles, geometry cannot tell on which side of the seam a face lies. `inside`, a rough
// place in the face, then decides; without it, the chain is taken to run counter-clockwise.
std::vector<chain> chain_build(const std::vector<inter_run>& runs, boundary_form form,
                               const trim_target& target, std::optional<vec2> inside);

}  // namespace quintor::iges
