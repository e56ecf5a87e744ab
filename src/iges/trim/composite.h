// Writing a trimmed surface: behind the surface come its intersect splines, and then the Composite.
// The surface links to the first spline, each spline to the next and to the Composite, and the
// Composite to the surface and the first spline.
#pragma once

#include <optional>

#include "iges/memory/store.h"
#include "iges/trim/gen_bnd.h"

namespace quintor::iges {

// Appends the splines with the layer and colour of the template. With `finish` they are linked and
// get their Composite, whose address is the result; without it they are left as loose curves.
std::optional<db_link> trim_composite_end(store_handle& store, db_link surface, boundary_list list,
                                          const db_gen_header& tmpl, bool finish);

}  // namespace quintor::iges
