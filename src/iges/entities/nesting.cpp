#include "iges/entities/nesting.h"

#include <algorithm>

namespace quintor::iges {
namespace {

// Four times the items that a design file has room for. Without such a limit, a few dozen groups
// that each name the next one twice would run for years.
constexpr std::size_t most_entered = std::size_t{1} << 21;

}  // namespace

bool nesting::enter(int de) {
    if (open_.empty()) entered_ = 0;
    if (endless_.bit_test(de / 2)) return false;

    const bool runaway = open_.size() == deepest_nesting || ++entered_ > most_entered;
    const auto culprit = runaway ? open_.begin() : std::ranges::find(open_, de);
    if (culprit != open_.end()) {
        std::for_each(culprit, open_.end(), [this](int open) { endless_.bit_set(open / 2); });
        return false;
    }
    open_.push_back(de);
    return true;
}

bool nesting::leave() {
    const int de = open_.back();
    open_.pop_back();
    return !endless_.bit_test(de / 2);
}

}  // namespace quintor::iges
