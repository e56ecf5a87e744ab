/*
 * Converts length settings from inches to millimetres and limits display curve counts.
 */
#include "iges/settings/settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quintor::iges {

// A second call would scale again; view_tol is an angle and stays out.
void scale_for_millimetres(cfg_settings& settings) {
    for (double* length :
         {&settings.tolerance, &settings.chain_tol, &settings.surf_int_tol, &settings.project_tol,
          &settings.discont_tol, &settings.polyline_tol, &settings.degenerate_trim_size,
          &settings.max_plane_size, &settings.extend_plane, &settings.parameter_tol,
          &settings.degenerate_edge_size, &settings.planarity_tol}) {
        *length *= mm_per_inch;
    }
}

// So 1 or -3 gives 0, and 70000 gives 65535.
int display_count(int asked) {
    return asked < 2 ? 0 : std::min<int>(asked, std::numeric_limits<std::uint16_t>::max());
}

}  // namespace quintor::iges
