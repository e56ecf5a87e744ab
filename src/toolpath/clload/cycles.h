// The parameters of CYCLE and THREAD statements.
#pragma once

#include <optional>

#include "platform/console.h"
#include "toolpath/clload/statement.h"
#include "toolpath/format/records.h"

namespace quintor {

struct apt_cycle {
    inc_drill_cycle record;
    bool named = false;                // by a kind or by FEDTO; CYCLE/INIT and the like are not
    bool custom = false;               // without FEDTO, it keeps the bottom of the cycle before
    std::optional<float> fedto_level;  // nothing unless FEDTO gives the level of the bottoms
};

apt_cycle parse_cycle(apt_statement& statement);

// Nothing, after a message for each missing word, for a thread that a toolpath cannot describe.
std::optional<inc_thread> parse_thread(apt_statement& statement, console& con);

}  // namespace quintor
