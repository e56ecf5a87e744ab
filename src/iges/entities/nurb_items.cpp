/*
 * Converts translated items to NURB form and helps the handlers write them. A result list is
 * emptied and refilled entry by entry, with each converted item appended to the target store.
 * Surfaces pass through as values, so that collapsed edges can be trimmed before anything is
 * stored.
 */
#include "iges/entities/nurb_items.h"

#include <utility>

#include "dsn/format/checks.h"
#include "iges/entities/support.h"
#include "iges/evaluate/prepare.h"
#include "iges/nurb/convert.h"

namespace quintor::iges {
namespace {

std::optional<db_link> entry_to_nurb(const result_entry& entry, store_handle& target,
                                     display_counts display) {
    const db_type type = entry.store->header_at(entry.address).type;
    // Only a NURB that is already in the target keeps its address; one from another store is
    // appended to the target like the rest.
    if (entry.store == &target && (type == DB_NCURVE || type == DB_NSURF)) return entry.address;

    const db_item item = entry.load();
    if (const auto* mesh = std::get_if<db_lmesh>(&item.body)) {
        auto surface = lmesh_to_nurb(*mesh, display);
        return surface ? target.append(item.header, std::move(*surface)) : std::nullopt;
    }
    auto curve = to_nurb_curve(item.body);
    return curve ? target.append(item.header, std::move(*curve)) : std::nullopt;
}

// Lines and Polylines lack a NURB form only when they have no length.
bool is_mere_point(const result_entry& unconverted) {
    const db_type type = unconverted.store->header_at(unconverted.address).type;
    return type == DB_POINT || type == DB_LINE || type == DB_PLINE;
}

}  // namespace

bool list_to_nurb(result_list& list, store_handle& target, display_counts display) {
    // The old entries are moved out first, so that the list can be refilled while they are read
    // from their own stores.
    const std::vector<result_entry> entries = std::exchange(list.entries, {});
    list.store = &target;
    bool complete = true;
    for (const result_entry& entry : entries) {
        const auto address = entry_to_nurb(entry, target, display);
        if (address) result_list_add(list, target, *address);
        complete &= address || is_mere_point(entry);
    }
    // Points may drop out only beside something that converts: a curve and a point give true, a
    // lone point gives false, and an empty list gives true.
    return complete && list.entries.empty() == entries.empty();
}

db_body fix_degenerate_surface(db_body surface, const cfg_settings& settings) {
    // One that is not sound cannot be evaluated; the store will refuse it.
    db_item item = make_item(std::move(surface));
    if (settings.fix_degenerate_surf && is_sound(item)) {
        trim_degenerate_edges(item.body, settings.degenerate_edge_size,
                              settings.degenerate_trim_size);
    }
    return std::move(item.body);
}

bool write_logged_item(translation& t, const entity& e, result_list& list, db_body body) {
    if (!write_item(t, e, list, std::move(body))) return false;
    log_de_created(t, e.de, list.entries.back());
    return true;
}

}  // namespace quintor::iges
