/*
 * Keeps the records that wait for their turn and gives commands their names for messages. The
 * reader and the look-ahead push onto the same stack, and the queue asks empty() before it pulls.
 */
#include "post/input/tmr.h"

#include <array>
#include <utility>

namespace quintor::post {
namespace {

// A thread leaves four records waiting, and a tool change that names a program five.
constexpr std::size_t stack_slots = 10;

// clang-format off
constexpr auto names = std::to_array<std::string_view>({
    "", "position", "contour", "plunge", "infeed", "outfeed", "cw", "ccw", "endarc", "side",
    "frate", "number", "speed", "style", "fluid", "turret", "clear", "bite", "cycle", "point",
    "end", "thread0", "thread1", "thread2", "thread3", "thread4", "mdi", "set", "prate", "units"});
// clang-format on
static_assert(names[static_cast<std::size_t>(command::units)] == "units");

}  // namespace

// The enumerator's value is the index, so the names must stay in the order of command; at() throws
// for a value beyond the table.
std::string_view command_name(command name) { return names.at(static_cast<std::size_t>(name)); }

void tmr_stack::PushTmr(tmr record) {
    if (records_.size() == stack_slots) {
        ui_.ErrorBox("Attempting to \"stack\" too many tool motion records.");
    }
    records_.push_back(std::move(record));
}

tmr tmr_stack::PullTmr() {
    if (empty()) {
        ui_.ErrorBox(joined("Illegal attempt to \"pull\" too many tool motion records.", LineBreak,
                            "Please report this to Quintor support."));
    }
    tmr record = std::move(records_.back());
    records_.pop_back();
    return record;
}

}  // namespace quintor::post
