// How many entities of each type and form were translated and discarded.
#pragma once

#include <map>
#include <utility>

#include "platform/console.h"

namespace quintor::iges {

class statistics {
public:
    explicit statistics(console& con) : con_(con) {}

    void count_entity(int type, int form, bool translated);
    void print_summary() const;

private:
    struct tally {
        long translated = 0;
        long discarded = 0;
    };

    console& con_;
    std::map<std::pair<int, int>, tally> by_kind_;
    long total_ = 0;
};

}  // namespace quintor::iges
