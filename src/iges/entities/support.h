// The steps that most handlers share: transformation, attributes, and the writing of an item.
#pragma once

#include <optional>

#include "iges/entities/translation.h"

namespace quintor::iges {

// In radians. An arc that ends nearer to its start is a whole circle.
inline constexpr double smallest_sweep = 1e-5;

// The matrix of DE `matrix` (0: none), then the matrix of that matrix and so on, then `parent`.
// None when one of them is faulty. It moves the parameter reader.
std::optional<de_matrix> compose_de_matrix(translation& t, const de_matrix& parent, int matrix);

inline std::optional<de_matrix> compose_de_matrix(translation& t, const entity& e) {
    return compose_de_matrix(t, e.parent, e.de.matrix);
}

// Whether the matrices from DE `matrix` on refer to one another without end.
bool matrix_chain_is_endless(translation& t, int matrix);

// What the entity passes down to those that it refers to.
entity_attr inherit_attributes(const entity_attr& parent, const dir_entry& de);

inline entity_attr inherit_attributes(const entity& e) { return inherit_attributes(e.attr, e.de); }

// A header with the entity's layer and colour, for store_handle::append. The first use of a layer
// puts its Layer item into the design file.
db_gen_header write_entity_header(translation& t, const dir_entry& de, const entity_attr& attr);

// Appends the body, under the entity's header, to the list's store and to the list. False when the
// item is not sound.
[[nodiscard]] bool write_item(translation& t, const entity& e, result_list& list, db_body body);

// With PrintLinks, reports an item on the debug stream, as `reported` or else as what it is.
void log_de_created(translation& t, const dir_entry& de, const result_entry& item,
                    std::optional<db_type> reported = std::nullopt);

// Counts the entity unless it is processed already, and marks it processed.
void count_and_mark(translation& t, const dir_entry& de, bool translated);

inline bool de_is_processed(const translation& t, int de) { return t.processed.bit_test(de / 2); }
inline void de_set_processed(translation& t, int de) {
    t.processed.bit_set(de / 2);
    if (!t.placements.empty()) t.placements.back().insert(de);
}

// Whether the entity has been translated or discarded already in the space at hand: that of the
// subfigure instance being translated, or else the model's.
inline bool de_is_placed(const translation& t, int de) {
    return t.placements.empty() ? de_is_processed(t, de) : t.placements.back().contains(de);
}

}  // namespace quintor::iges
