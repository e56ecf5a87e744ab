// The tolerances and switches of igesload. Lengths are in inches until scale_for_millimetres.
#pragma once

#include <string>

#include "util/inccalc.h"

namespace quintor::iges {

inline constexpr double zero_tol = 1e-8;    // a shorter length is zero
inline constexpr double small_tol = 1e-16;  // the same for a squared length
inline constexpr float uv_tol = 1e-6F;      // closer points of a trim boundary coincide
inline constexpr double mm_per_inch = 25.4;

// Which form of a trim boundary is used: the curve in space or the one in the surface's parameters.
enum class trim_choice {
    preference_or_xyz = 0,
    preference_or_uv = 1,
    xyz = 2,
    uv = 3,
    preference_or_xyz_unless_closed = 4,  // closed or degenerate surfaces take uv
    xyz_unless_closed = 5
};

enum class debug_target { standard_output = 0, standard_error = 1, file = 2 };

struct cfg_settings {
    double units_factor = 1;  // of the lengths that igesload.cfg gives from here on

    double tolerance = 5e-05;
    double chain_tol = 0.001;
    double view_tol = to_radians(0.1);
    double surf_int_tol = 0.0004;
    double project_tol = 0.0004;
    double discont_tol = 0.0004;
    double polyline_tol = 0.0004;
    double degenerate_trim_size = 0.0004;
    double max_plane_size = 100;
    double extend_plane = 0;

    // Lengths that have no key.
    double parameter_tol = 1e-6;  // ends the search for the nearest point of a Spline
    double degenerate_edge_size = 0.0004;
    double planarity_tol = 0.0004;

    bool fix_degenerate_surf = true;
    bool resize_planar_surf = true;
    bool convert_bounded_plane = true;
    bool convert_to_nurb = false;
    bool degree1_nurb = true;
    bool rev_tabcyl_uv = false;
    int display_u = 5;  // 0, or 2 to 65535
    int display_v = 5;
    trim_choice trim_option = trim_choice::preference_or_xyz_unless_closed;

    int debug_level = 0;
    debug_target debug_output = debug_target::standard_output;
    std::string debug_file = "debug.fil";
    bool dump_config = false;
    int print_links = 0;
    bool print_de_numbers = false;

    // For the angles, frames and lines of util/inccalc.h.
    calc_tolerances calc() const { return {zero_tol, small_tol, view_tol}; }
};

inline cfg_settings set_defaults() { return {}; }

// For a file in millimetres. Its coordinates are kept, so the lengths here must follow them.
void scale_for_millimetres(cfg_settings& settings);

// A number of display curves as it is kept: fewer than two are none.
int display_count(int asked);

}  // namespace quintor::iges
