// Which entities are parts of others: the surface and boundaries of a face, the members of a
// composite curve or a subfigure, the faces, loops and edges of a solid. A part is translated by
// the entity that it belongs to, in that entity's space, and by nothing else; when that entity is
// discarded, so is the part. The members of a group are not its parts: they stand on their own.
#pragma once

#include "iges/memory/bit_array.h"
#include "iges/reader/dir_reader.h"
#include "iges/reader/param_reader.h"

namespace quintor::iges {

// Whose parts are asked for: those of any entity, or those of the entities that a subfigure
// definition may list beside their parts, such as a face beside its surface.
enum class owners { any, besides_definitions };

class part_index {
public:
    part_index(guarded_heap& heap, std::size_t entities)
        : parts_(heap, entities), owned_(heap, entities) {}

    // Whether some entity of the file names DE `de` as one of its parts. The first question reads
    // the parameters of every entity that can have parts, so it moves both readers.
    bool is_part(dir_reader& directory, param_reader& params, int de, owners of = owners::any);

private:
    void find_parts(dir_reader& directory, param_reader& params);

    bit_array parts_;  // by DE / 2
    bit_array owned_;  // the same without the members of subfigure definitions
    bool found_ = false;
};

}  // namespace quintor::iges
