// Design-file items as IGES entities.
#pragma once

#include <optional>

#include "dsn/format/items.h"
#include "export/igeswrite/iges_writer.h"

namespace quintor::iges_export {

inline constexpr entity_kind iges_arc{100, 0, "ARC"};
inline constexpr entity_kind iges_pline{106, 12, "PLINE"};
inline constexpr entity_kind iges_line{110, 0, "LINE"};
inline constexpr entity_kind iges_spline{112, 0, "SPLINE"};
inline constexpr entity_kind iges_surface{114, 0, "SURFACE"};
inline constexpr entity_kind iges_point{116, 0, "POINT"};
inline constexpr entity_kind iges_matrix{124, 0, "MATRIX"};
inline constexpr entity_kind iges_ncurve{126, 0, "NCURVE"};
inline constexpr entity_kind iges_nsurf{128, 0, "NSURF"};

// By the low four bits of a design colour.
inline constexpr std::array<int, 16> dsn_to_iges_color = {1, 4, 3, 7, 2, 6, 5, 0,
                                                          1, 4, 3, 7, 2, 6, 5, 8};

// Of coordinates whose sizes add up to `size`: points closer than this may be the same doubles.
inline constexpr double min_relative_length = 1e-14;

// The entity of a Point, Line, Polyline, Spline, Surface, NURB Curve or NURB Surface. Nothing when
// the item describes no shape: too few points, a curve whose points all coincide, a weight of a
// rational item that is not positive, or a parameter that would not be finite.
std::optional<entity> make_entity(const db_body& body);

// The rotation from the view's coordinates to the world's.
entity make_matrix_entity(const view_record& view);

// The arc in the xy plane of a view, for a file of that precision.
entity make_arc_entity(const db_arc& arc, const view_record& view, int precision);

}  // namespace quintor::iges_export
