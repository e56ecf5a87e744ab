// Offset surfaces, which the design file holds as Surfaces that approximate them.
#pragma once

#include <optional>

#include "iges/evaluate/surface.h"
#include "iges/nurb/surfaces.h"

namespace quintor::iges {

enum class normal_side { along, against };

// Whether the indicator points along the normal in the middle of the surface; none when it has no
// normal there.
std::optional<normal_side> offset_side(const surface_handle& base, const vec3& indicator);

// The parameters of the base, in one direction, at which its offset has nodes.
std::vector<double> offset_grid(const surface_handle& base, std::size_t direction);

// The base moved by the distance to that side; a negative distance goes to the other. None when the
// base lacks a normal somewhere, or when a Surface cannot hold the nodes.
std::optional<surface_body> make_offset_surface(const surface_handle& base, normal_side side,
                                                double distance, display_counts display);

}  // namespace quintor::iges
