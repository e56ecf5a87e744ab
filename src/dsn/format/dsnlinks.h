// Following and editing, in an open design file, the links between trimmed surfaces, their boundary
// Splines and their Composite. A link that leads nowhere, or to the wrong type, counts as none.
#pragma once

#include <functional>
#include <optional>

#include "dsn/format/items.h"
#include "platform/file.h"

namespace quintor {

// The whole item at a position.
std::optional<db_item> item_read(const file& fp, db_link pos);

// Puts a changed item back in its place; its size must be the same.
void item_write(file& fp, db_link pos, const db_item& item);

db_type item_type(const file& fp, db_link pos);
bool item_is(const file& fp, db_link pos, db_type type);
constexpr bool type_is_surface(db_type type) { return type == DB_SURF || type == DB_NSURF; }
bool item_is_surface(const file& fp, db_link pos);

// The first Spline of a surface's boundary chain. Other types have none and are left alone.
db_link surface_bnd(const file& fp, db_link pos);
void surface_set_bnd(file& fp, db_link pos, db_link value);

// The position of a Spline's intersection block; 0 when there is none.
db_link spline_inter_pos(const file& fp, db_link pos);

// The side of an intersection block that names the surface; side 1 when both do.
std::optional<int> inter_side(const db_inter& inter, db_link surface);

// Visits each Spline of the surface's chain once, even when the links form a circle. `visit` may
// change the Spline that it is given.
void chain_for_each(const file& fp, db_link surface, db_link first,
                    const std::function<void(db_link spline)>& visit);
bool chain_contains(const file& fp, db_link first, db_link surface, db_link spline);
std::size_t chain_count(const file& fp, db_link surface);

// The Composite that a surface or a Spline belongs to; a Composite belongs to itself.
std::optional<db_link> item_composite(const file& fp, db_link pos);

// Clears the surface's entry and its `bnd`; false when the Composite does not list it.
bool composite_remove_surface(file& fp, db_link comp, db_link surface);

// Closes the gaps between the entries in use.
void composite_compact(file& fp, db_link comp, bool delete_when_empty);

// Takes the Spline out of the surface's chain, and out of the Composite unless the chain of its
// other surface still holds it; false when it does not lie on the surface.
bool spline_unlink(file& fp, db_link surface, db_link spline);

// Takes a surface out of its Composite with all the links that tie them; false for a non-surface.
bool composite_drop_surface(file& fp, db_link comp, db_link surface);

}  // namespace quintor
