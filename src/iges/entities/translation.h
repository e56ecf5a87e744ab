// What the handlers of IGES entities work with: the state of the run, the entity at hand, and the
// list through which they hand back the items that they wrote.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "iges/entities/nesting.h"
#include "iges/entities/parts.h"
#include "iges/entities/progress.h"
#include "iges/entities/statistics.h"
#include "iges/entities/type_table.h"
#include "iges/geometry/matrix.h"
#include "iges/memory/store.h"
#include "iges/reader/dir_reader.h"
#include "iges/reader/param_reader.h"
#include "iges/settings/debug.h"
#include "iges/settings/settings.h"

namespace quintor::iges {

struct translation {
    console& con;
    const cfg_settings& settings;
    debug_stream& debug;
    progress_stream& progress;
    dir_reader& directory;
    param_reader& params;
    store_handle& design;   // its addresses are offsets in the design file
    store_handle& scratch;  // for items on their way to becoming others
    type_table skipped_types;
    bit_array processed;  // by DE / 2
    nesting nest;
    statistics counts;
    part_index parts;
    // Of each subfigure instance being translated, the outermost first: the entities marked
    // processed while it places its definition. Outside all instances, the processed bits tell.
    std::vector<std::set<int>> placements;
    long failures = 0;  // of process_de, which shows whether a collection lost a member
};

// The colour number and level that an entity imposes on those that it refers to.
struct entity_attr {
    std::optional<int> color;
    std::optional<int> layer;
};

// What the referring entity wants of a handler.
inline constexpr unsigned OBJ_TO_NURB = 0x20;       // NURB items in place of native ones
inline constexpr unsigned OBJ_NO_SPLIT = 0x100;     // a parametric spline curve in one piece
inline constexpr unsigned OBJ_MATRIX_ONLY = 0x200;  // check the transformation, write nothing
inline constexpr unsigned OBJ_NO_MESH = 0x400;      // no Line Mesh items
inline constexpr unsigned OBJ_BOUNDARY = 0x800;     // exact and uncut curves, in members too

// An entity, as it is referred to.
struct entity {
    dir_entry de;
    de_matrix parent;
    entity_attr attr;
    unsigned obj_flags = 0;

    bool matrix_only() const { return (obj_flags & OBJ_MATRIX_ONLY) != 0; }
};

struct result_entry {
    store_handle* store;
    db_link address;

    db_item load() const { return store->load(address); }
};

struct result_list {
    explicit result_list(store_handle& target) : store(&target) {}

    store_handle* store;  // where a handler is to write
    std::vector<result_entry> entries;
};

inline void result_list_add(result_list& list, store_handle& store, db_link address) {
    list.entries.push_back({&store, address});
}

inline void result_list_append(result_list& list, const result_list& other) {
    list.entries.insert(list.entries.end(), other.entries.begin(), other.entries.end());
}

// Translates one entity into the list's store; false when it is discarded.
using entity_handler = bool(translation& t, const entity& e, result_list& list);

}  // namespace quintor::iges
