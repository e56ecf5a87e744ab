// The statements that fill in a tool change. It waits here until its tool first moves.
#pragma once

#include <cstdint>
#include <optional>

#include "toolpath/clload/statement.h"
#include "toolpath/format/records.h"

namespace quintor {

class tool_state {
public:
    void coolnt(const apt_statement& statement);
    void loadtl(apt_statement& statement);
    void select(apt_statement& statement);
    void seqno(apt_statement& statement);
    void spindl(apt_statement& statement);
    void toolno(apt_statement& statement);
    void units(const apt_statement& statement);

    // The tool change, once for each load.
    std::optional<inc_tool_change> take_pending();

private:
    void set_tool(apt_statement& statement);

    inc_tool_change tool_change_;
    bool tool_change_pending_ = false;
    std::int16_t toolno_offset_ = 0;  // for the loads that name no offset of their own
};

}  // namespace quintor
