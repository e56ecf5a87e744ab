// The entity types that the user leaves out with -s and -t.
#pragma once

#include <bitset>

namespace quintor::iges {

// A bit for each entity type, set when the user wants it skipped.
inline constexpr int highest_table_type = 450;
using type_table = std::bitset<highest_table_type + 1>;

inline bool is_skipped(const type_table& skipped, int type) {
    return type >= 0 && type <= highest_table_type && skipped.test(static_cast<std::size_t>(type));
}

}  // namespace quintor::iges
