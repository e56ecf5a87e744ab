// The names of the IGES entity types and forms, for the reports of igesload and igescount.
#pragma once

#include <span>
#include <string_view>

namespace quintor::iges {

// The form of a row that stands for every form of its type without a row of its own.
inline constexpr int any_form = 10000;

// What a design file can hold of an entity as it stands: nothing, a plain item, or a NURB item.
enum class entity_support { none = 0, plain = 1, nurbs = 2 };

struct entity_row {
    int type;
    int form;
    entity_support support;
    std::string_view description;
};

// Sorted by type, then form.
extern const std::span<const entity_row> iges_entity_table;

// The row of exactly this type and form, or null.
const entity_row* find_entity_name(int type, int form);

// The row of this type and form, else that of the type's any_form, else null.
const entity_row* find_entity_row(int type, int form);

// The description of find_entity_row's row, or a text that says that there is none.
std::string_view describe_entity(int type, int form);

}  // namespace quintor::iges
