// Which of a face's loops is the outer one. On a closed surface no boundary is outside the others,
// so senders name any of them; in the parameters, only one of them can be.
#pragma once

#include "iges/trim/loops.h"

namespace quintor::iges {

// A hole that encloses the outer boundary changes places with it. Where the surface needs no outer
// boundary, as a sphere does, one that has all the holes outside it is a hole itself.
void settle_roles(std::vector<trim_loop>& loops, const trim_target& target);

}  // namespace quintor::iges
