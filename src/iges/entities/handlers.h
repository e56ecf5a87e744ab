// The handlers that process_de dispatches to, by the file that holds them.
#pragma once

#include "iges/entities/translation.h"

namespace quintor::iges {

// wireframe.cpp
entity_handler translate_point;
entity_handler translate_line;
entity_handler translate_circular_arc;
entity_handler translate_copious_data;

// polynomials.cpp
entity_handler translate_conic_arc;
entity_handler translate_spline_curve;
entity_handler translate_spline_surface;

// b_splines.cpp
entity_handler translate_nurb_curve;
entity_handler translate_nurb_surface;

// swept.cpp
entity_handler translate_ruled_surface;
entity_handler translate_surface_of_revolution;
entity_handler translate_tabulated_cylinder;

// faces.cpp
entity_handler translate_plane;
entity_handler translate_offset_surface;
entity_handler translate_trimmed_surface;

// groups.cpp
entity_handler translate_group;
entity_handler translate_composite_curve;
entity_handler translate_subfigure_definition;
entity_handler translate_subfigure_instance;

// view.cpp
entity_handler translate_view;

}  // namespace quintor::iges
