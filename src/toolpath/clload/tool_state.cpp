/*
 * Collects modal tool settings in one record that lives on from load to load. LOADTL marks the
 * record as pending, and take_pending hands out a copy once. Statements that come between the two,
 * such as a spindle speed or coolant, still go into that copy.
 */
#include "toolpath/clload/tool_state.h"

#include <cmath>
#include <utility>

namespace quintor {

void tool_state::coolnt(const apt_statement& statement) {
    constexpr std::size_t minor_words = std::string_view("COOLNT/").size();
    // Any text without OFF or MIST means flood, a bare COOLNT included.
    tool_change_.coolant = statement.find("OFF", minor_words)    ? coolant_kind::off
                           : statement.find("MIST", minor_words) ? coolant_kind::mist
                                                                 : coolant_kind::flood;
}

void tool_state::loadtl(apt_statement& statement) {
    statement.join_continuation();
    set_tool(statement);
    // An offset given here serves this load only. After a TOOLNO with OSETNO 5, a load with OSETNO
    // 7 uses 7, and the next load without one uses 5 again.
    tool_change_.length_offset =
        statement.whole(statement.apt_word_value("OSETNO").value_or(toolno_offset_));
    tool_change_pending_ = true;
}

// Between a load and the first motion of its tool, the next tool is chosen: the magazine gets it
// ready, and the load stays as it was.
void tool_state::select(apt_statement& statement) {
    if (!tool_change_pending_) set_tool(statement);
}

void tool_state::set_tool(apt_statement& statement) {
    tool_change_.tool_number = statement.whole(statement.apt_number(1));
}

void tool_state::seqno(apt_statement& statement) {
    statement.join_continuation();
    const bool constant = statement.has("CONST");
    if (statement.has("OFF")) {
        tool_change_.sequence_number = 0;
    } else if (!constant && statement.has("ON")) {
        // CONST itself contains ON, so it has to be ruled out before ON is looked for.
        tool_change_.sequence_number = 1;
    } else {
        // Numbers count from the start of the statement: SEQNO/100,INCR,10 gives number 100 and
        // increment 10. With CONST the first number is passed over.
        const int n = constant ? 2 : 1;
        tool_change_.sequence_number = statement.whole(statement.apt_number(n));
        tool_change_.sequence_increment =
            statement.whole(statement.has("INCR") ? statement.apt_number(n + 1) : 1);
    }
}

void tool_state::spindl(apt_statement& statement) {
    statement.join_continuation();
    const float speed = statement.apt_number(1);
    // The absolute value keeps a speed already typed as negative from turning positive under CCLW.
    tool_change_.spindle_speed = statement.whole(statement.has("CCLW") ? -std::abs(speed) : speed);
    // Cleared first, so that a statement without SFM or CSS ends an earlier surface speed.
    tool_change_.units_flags &= ~inc_tool_change::surface_speed_flag;
    if (statement.has("SFM") || statement.has("CSS")) {
        tool_change_.units_flags |= inc_tool_change::surface_speed_flag;
    }
}

void tool_state::toolno(apt_statement& statement) {
    statement.join_continuation();
    set_tool(statement);
    if (const auto offset = statement.apt_word_value("OSETNO")) {
        tool_change_.length_offset = toolno_offset_ = statement.whole(*offset);
    }
}

void tool_state::units(const apt_statement& statement) {
    tool_change_.units_flags &= ~inc_tool_change::units_mask;
    if (statement.has("MM")) tool_change_.units_flags |= inc_tool_change::metric_flag;
}

std::optional<inc_tool_change> tool_state::take_pending() {
    // The flag is cleared as it is read, while the record stays as the base for the next load.
    if (!std::exchange(tool_change_pending_, false)) return std::nullopt;
    return tool_change_;
}

}  // namespace quintor
