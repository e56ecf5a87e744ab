// The VDA-FS statements that become items. Each function reads the parameters behind the '/', and
// gives nothing when they are incomplete or describe no such element.
#pragma once

#include "dsn/format/items.h"
#include "importers/vdaload/bernstein.h"
#include "importers/vdaload/statements.h"

namespace quintor {

std::optional<db_point> vda_point(vda_scanner& params);
std::optional<db_body> vda_pset(vda_scanner& params);
std::optional<db_arc> vda_circle(vda_scanner& params);
std::optional<ncurve_body> vda_curve(vda_scanner& params, power_to_bezier& bezier);
std::optional<nsurf_body> vda_surf(vda_scanner& params, power_to_bezier& bezier);

}  // namespace quintor
