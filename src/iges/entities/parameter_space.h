// How the parameters that IGES gives a surface entity relate to those of the item made from it.
#pragma once

#include "iges/entities/translation.h"
#include "iges/trim/curve_on_surface.h"

namespace quintor::iges {

// For the item that DE `de` gave under the transformation. None where the relation is not known.
std::optional<parameter_space> sender_parameters(translation& t, int de, const de_matrix& parent,
                                                 const db_body& item);

}  // namespace quintor::iges
