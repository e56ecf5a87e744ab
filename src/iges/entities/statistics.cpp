#include "iges/entities/statistics.h"

#include <string>

#include "iges/entity_table/entity_table.h"

namespace quintor::iges {
namespace {

constexpr std::size_t most_kinds = 1025;

}  // namespace

void statistics::count_entity(int type, int form, bool translated) {
    ++total_;
    if (by_kind_.size() == most_kinds && !by_kind_.contains({type, form})) {
        con_.print("Max. number of entity types exceeded.\n");
        return;
    }
    tally& counts = by_kind_[{type, form}];
    ++(translated ? counts.translated : counts.discarded);
}

void statistics::print_summary() const {
    if (!by_kind_.empty()) {
        con_.print(
            "\n\n\n ***************************** \n"
            " *** Translation Complete. *** \n"
            " ***************************** \n\n"
            " I read the following:\n\n"
            " IGES  IGES   Translated     Discarded      Description\n"
            " type  form\n"
            " ----------------------------------------------------------------\n");
        for (const auto& [kind, counts] : by_kind_) {
            const std::string description(describe_entity(kind.first, kind.second));
            con_.print("  %5d  %5d  %6ld  %6ld  %s\n", kind.first, kind.second, counts.translated,
                       counts.discarded, description.c_str());
        }
        con_.print("\n Total number of entities in file : %6ld\n", total_);
    }
    con_.print("----------------------------------------------------------------\n");
}

}  // namespace quintor::iges
