// What makes an item good: the tests that dbrepair applies to a file, and that every writer applies
// before an item gets there.
#pragma once

#include <span>

#include "dsn/format/items.h"

namespace quintor {

// No coordinate, parameter or length is larger; no direction, span length or weight is smaller.
inline constexpr double db_largest_value = 1e8;
inline constexpr double db_smallest_value = 1e-8;

// The body is of the header's type, and its arrays are as long as its counts say.
bool is_consistent(const db_item& item);

// The values that describe the geometry of a consistent item lie within the limits above.
bool is_plausible(const db_item& item);

// Consistent and plausible, and the remaining numbers are finite too.
bool is_sound(const db_item& item);

// How many knots repeat their predecessor more often than the order allows.
std::size_t count_excess_knots(std::span<const double> knots, std::size_t order);

}  // namespace quintor
