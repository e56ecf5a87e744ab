// The one door through which every entity is translated: by the passes, and by the entities that
// refer to it.
#pragma once

#include "iges/entities/translation.h"

namespace quintor::iges {

inline constexpr unsigned PD_INDEPENDENT = 0x01;  // not a subordinate entity, nor a skipped type
inline constexpr unsigned PD_SELECTED = 0x02;     // not a skipped type
inline constexpr unsigned PD_FORCE = 0x04;        // whatever its type
inline constexpr unsigned PD_COUNT = 0x08;        // count it, unless it is processed already
inline constexpr unsigned PD_MARK = 0x10;         // mark it processed
inline constexpr unsigned PD_TO_NURB = 0x20;      // hand back NURB Curves, whatever it gives
inline constexpr unsigned PD_ROLLBACK = 0x80;     // drop what it leaves in the scratch store

// For an entity that another refers to.
inline constexpr unsigned PD_MEMBER = PD_FORCE | PD_COUNT | PD_MARK;

// Translates DE `de`, which may be any number, and adds its items to the list, which should be
// empty. False when it is discarded. It moves the parameter reader.
bool process_de(translation& t, int de, const de_matrix& parent, const entity_attr& attr,
                result_list& list, unsigned obj_flags, unsigned flags);

// The same for items that are only wanted as values; none when the entity is discarded. Nothing
// stays in the scratch store.
std::optional<std::vector<db_body>> translate_to_values(translation& t, int de,
                                                        const de_matrix& parent,
                                                        const entity_attr& attr, unsigned obj_flags,
                                                        unsigned flags);

// Counts an entity that is referred to but not wanted, and marks it processed.
void consume_de(translation& t, int de);

}  // namespace quintor::iges
