// The entities that are being translated inside one another, and the guard against those that
// would never end: circles of references, and nests that are too deep or too wide.
#pragma once

#include <vector>

#include "iges/memory/bit_array.h"

namespace quintor::iges {

// The most entities inside one another, and the most matrices in one chain.
inline constexpr std::size_t deepest_nesting = 500;

class nesting {
public:
    nesting(guarded_heap& heap, std::size_t entities) : endless_(heap, entities) {}

    int de_depth() const { return static_cast<int>(open_.size()); }

    // False when the entity must not be translated. The open entities that are to blame are then
    // endless: they fail as they leave, and can never be entered again.
    [[nodiscard]] bool enter(int de);

    // False when the entity that leaves has turned out to be endless.
    [[nodiscard]] bool leave();

private:
    std::vector<int> open_;  // the outermost first
    bit_array endless_;
    std::size_t entered_ = 0;  // since the outermost
};

}  // namespace quintor::iges
