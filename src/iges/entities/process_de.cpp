#include "iges/entities/process_de.h"

#include <algorithm>
#include <array>

#include "iges/entities/handlers.h"
#include "iges/entities/nurb_items.h"
#include "iges/entities/support.h"

namespace quintor::iges {
namespace {

// A matrix gives no item; it is read by the entities that it transforms.
bool accept_matrix(translation& t, const entity& e, result_list& /*list*/) {
    return !matrix_chain_is_endless(t, e.de.number);
}

struct dispatch_row {
    entity_type type;
    entity_handler* handler;
};

constexpr auto dispatch_table = std::to_array<dispatch_row>({
    {IGES_CIRCULAR_ARC, translate_circular_arc},
    {IGES_COMPOSITE_CURVE, translate_composite_curve},
    {IGES_CONIC_ARC, translate_conic_arc},
    {IGES_COPIOUS_DATA, translate_copious_data},
    {IGES_PLANE, translate_plane},
    {IGES_LINE, translate_line},
    {IGES_SPLINE_CURVE, translate_spline_curve},
    {IGES_SPLINE_SURFACE, translate_spline_surface},
    {IGES_POINT, translate_point},
    {IGES_RULED_SURFACE, translate_ruled_surface},
    {IGES_SURFACE_OF_REVOLUTION, translate_surface_of_revolution},
    {IGES_TABULATED_CYLINDER, translate_tabulated_cylinder},
    {IGES_MATRIX, accept_matrix},
    {IGES_NURB_CURVE, translate_nurb_curve},
    {IGES_NURB_SURFACE, translate_nurb_surface},
    {IGES_OFFSET_SURFACE, translate_offset_surface},
    {IGES_TRIMMED_SURFACE, translate_trimmed_surface},
    {IGES_SUBFIGURE_DEFINITION, translate_subfigure_definition},
    {IGES_ASSOCIATIVITY, translate_group},
    {IGES_SUBFIGURE_INSTANCE, translate_subfigure_instance},
    {IGES_VIEW, translate_view},
});

// Null when the entity is to be discarded unread.
entity_handler* choose_handler(const translation& t, entity_type type, unsigned flags) {
    const auto* const row = std::ranges::find(dispatch_table, type, &dispatch_row::type);
    if (row == dispatch_table.end()) return nullptr;
    if ((flags & PD_FORCE) != 0) return row->handler;

    // A subfigure's definition appears only where an instance puts it.
    const bool wanted = (flags & (PD_INDEPENDENT | PD_SELECTED)) != 0 &&
                        !t.skipped_types.test(type) && type != IGES_SUBFIGURE_DEFINITION;
    return wanted ? row->handler : nullptr;
}

// Runs the handler under the guards that hold for every entity.
bool run_handler(translation& t, entity_handler* handler, const entity& e, result_list& list) {
    if (handler == nullptr || !t.nest.enter(e.de.number)) return false;
    const db_link store_end = list.store->store_get_end();
    const std::size_t results = list.entries.size();
    const bool outer_overflowed = t.params.exchange_overflowed(false);

    bool translated = handler(t, e, list);

    if (t.params.exchange_overflowed(outer_overflowed)) {
        list.store->store_set_end(store_end);
        list.entries.resize(results);
        translated = false;
    }
    return t.nest.leave() && translated;
}

}  // namespace

bool process_de(translation& t, int de, const de_matrix& parent, const entity_attr& attr,
                result_list& list, unsigned obj_flags, unsigned flags) {
    const auto has = [flags](unsigned flag) { return (flags & flag) != 0; };
    if (!t.directory.de_is_valid(de)) {
        ++t.failures;
        return false;
    }
    entity e{t.directory.read_de(de), parent, attr, obj_flags};

    // A subfigure's definition stands on its own, but only its instances translate it, and they
    // often come later in the file. The second pass counts those that no instance used.
    const bool waits = e.de.is_subordinate() || e.de.type == IGES_SUBFIGURE_DEFINITION;
    if (has(PD_INDEPENDENT) && waits) return false;
    if (t.settings.print_de_numbers) t.con.print("%d Processing DE : %d\n", t.nest.de_depth(), de);

    store_handle& target = *list.store;
    const db_link scratch_end = t.scratch.store_get_end();
    if (has(PD_TO_NURB) && e.de.type == IGES_SPLINE_SURFACE) {
        e.obj_flags &= OBJ_TO_NURB;  // its handler writes the NURB Surface itself
    } else if (has(PD_TO_NURB)) {
        list.store = &t.scratch;
    }

    const bool translated = run_handler(t, choose_handler(t, e.de.type, flags), e, list);
    if (!translated) ++t.failures;
    if (has(PD_COUNT) && !de_is_processed(t, de)) {
        t.counts.count_entity(e.de.type, e.de.form, translated);
    }
    if (has(PD_MARK)) de_set_processed(t, de);

    const bool converted = !has(PD_TO_NURB) || list_to_nurb(list, target, display_of(t.settings));
    if (has(PD_ROLLBACK)) t.scratch.store_set_end(scratch_end);

    if (t.settings.print_de_numbers) {
        t.con.print("%d  Done with DE : %d  %s\n", t.nest.de_depth(), de,
                    translated ? "SUCCESS" : "FAIL");
    }
    return translated && converted;
}

std::optional<std::vector<db_body>> translate_to_values(translation& t, int de,
                                                        const de_matrix& parent,
                                                        const entity_attr& attr, unsigned obj_flags,
                                                        unsigned flags) {
    const db_link scratch_end = t.scratch.store_get_end();
    result_list list(t.scratch);
    std::optional<std::vector<db_body>> bodies;
    if (process_de(t, de, parent, attr, list, obj_flags, flags)) {
        bodies.emplace();
        for (const result_entry& entry : list.entries) bodies->push_back(entry.load().body);
    }
    t.scratch.store_set_end(scratch_end);
    return bodies;
}

void consume_de(translation& t, int de) {
    result_list unused(t.scratch);
    process_de(t, de, mat_identity(), {}, unused, OBJ_MATRIX_ONLY, PD_MEMBER | PD_ROLLBACK);
}

}  // namespace quintor::iges
