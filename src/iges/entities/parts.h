// Which entities are parts of others: the surface and boundaries of a face, the members of a
// composite curve or a subfigure, the faces, loops and edges of a solid. A part is translated by
// the entity that it belongs to, in that entity's space, and by nothing else; when that entity is
// discarded, so is the part. The members of a group are not its parts: they stand on their own.
//
// An entity whose type the user leaves out is taken as not there: the parts that it holds in the
// model's space stand on their own, as if nothing referred to them. Not so a part that lies in a
// surface's parameters, which means nothing in the model's space, nor one of a subfigure definition
// or of an entity with a transformation of its own, which would stand in the wrong place.
#pragma once

#include <utility>
#include <vector>

#include "iges/entities/type_table.h"
#include "iges/memory/bit_array.h"
#include "iges/reader/dir_reader.h"
#include "iges/reader/param_reader.h"

namespace quintor::iges {

// Whose parts are asked for: those of any entity, or those of the entities that a subfigure
// definition may list beside their parts, such as a face beside its surface.
enum class owners { any, besides_definitions };

class part_index {
public:
    part_index(guarded_heap& heap, std::size_t entities, const type_table& skipped)
        : parts_(heap, entities),
          owned_(heap, entities),
          held_(heap, entities),
          skipped_(skipped) {}

    // Whether some entity of the file names DE `de` as one of its parts. The first question reads
    // the parameters of every entity that can have parts, so it moves both readers.
    bool is_part(dir_reader& directory, param_reader& params, int de, owners of = owners::any);

    // Whether DE `de` belongs to an entity that is to translate or discard it, so that it does not
    // stand on its own: a part, unless all its entities are left out by the user and release it.
    bool is_held(dir_reader& directory, param_reader& params, int de);

private:
    void find_parts(dir_reader& directory, param_reader& params);
    bool releases_parts(const dir_entry& owner) const;
    void hold_parts_of_held(std::vector<std::pair<int, int>>& released);

    bit_array parts_;  // by DE / 2
    bit_array owned_;  // the same without the members of subfigure definitions
    bit_array held_;   // the same without the parts that the user's choice of types releases
    type_table skipped_;
    bool found_ = false;
};

}  // namespace quintor::iges
