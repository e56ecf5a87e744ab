/*
 * Turns the text of a cycle or thread statement into the record for it. Both parsers look for
 * minor words in the statement and take the numbers behind them, with 0 for a word that is absent.
 * These lookups can pull continuation lines into the text, so the statement cannot be const.
 */
#include "toolpath/clload/cycles.h"

#include <array>
#include <utility>

namespace quintor {
namespace {

// A word stands ahead of the words that it contains.
constexpr std::array<std::pair<std::string_view, drill_cycle_kind>, 11> cycle_words = {{
    {"DRILL", drill_cycle_kind::drill},
    {"DEEP", drill_cycle_kind::peck},
    {"LTAP", drill_cycle_kind::left_tap},
    {"TAP", drill_cycle_kind::tap},
    {"REAM", drill_cycle_kind::ream},
    {"BBORE", drill_cycle_kind::back_bore},
    {"BKBORE", drill_cycle_kind::back_bore},
    {"BORE", drill_cycle_kind::bore},
    {"CUSTM1", drill_cycle_kind::custom1},
    {"CUSTM2", drill_cycle_kind::custom2},
    {"CUSTM3", drill_cycle_kind::custom3},
}};

constexpr float right_angle = 90;

std::optional<drill_cycle_kind> cycle_kind(const apt_statement& statement) {
    // Words match as parts of the text, so the order of the table decides: LTAP would end as a
    // plain tap if TAP were tried first.
    for (const auto& [word, kind] : cycle_words) {
        if (statement.has(word)) return kind;
    }
    return std::nullopt;
}

float plunge_rate(apt_statement& statement) {
    // The first unit word present ends the search, even with no number behind it, which reads as
    // 0.
    for (const std::string_view word : {"UPM", "IPM", "MMPM"}) {
        if (const auto rate = statement.apt_word_value(word)) return *rate;
    }
    return 0;
}

float value_of(apt_statement& statement, std::string_view word, int n = 1) {
    return statement.apt_word_value(word, n).value_or(0);
}

}  // namespace

apt_cycle parse_cycle(apt_statement& statement) {
    const auto kind = cycle_kind(statement);
    const auto fedto = statement.apt_word_value("FEDTO");
    // A level to drill to makes a drill of a kind that has no word here.
    inc_drill_cycle record{.cycle = kind.value_or(drill_cycle_kind::drill)};
    const bool named = kind || fedto;
    // A custom cycle carries only its kind and the FEDTO level; the other fields keep their
    // defaults.
    if (statement.has("CUSTM")) return {record, named, true, fedto};

    record.dwell = value_of(statement, "DWELL");
    record.plunge_rate = plunge_rate(statement);
    record.between_holes = value_of(statement, "RTRCTO");
    record.plunge_clearance = value_of(statement, "RAPTO");
    if (record.cycle == drill_cycle_kind::peck) record.peck_increment = value_of(statement, "INCR");
    return {record, named, false, fedto};
}

std::optional<inc_thread> parse_thread(apt_statement& statement, console& con) {
    // Each missing word has its message.
    const bool automatic = statement.has("AUTO");
    if (!automatic) con.print("G33 threading is not supported\n");
    const bool typed = statement.has("TYPE");
    if (!typed) con.print("Type of thread not specified\n");
    if (!automatic || !typed) return std::nullopt;
    // Numbers behind TYPE count by position: TYPE,1,0.05,60 gives depth 0.05 and angle 90 - 60 =
    // 30. With AT,0.5 the first pass is 0.5 * 0.05 = 0.025, and TPI,20 gives a pitch of 0.05.
    // Without TPI the pitch is 0.
    const float depth = value_of(statement, "TYPE", 2);
    const float threads_per_unit = value_of(statement, "TPI");
    return inc_thread{.thread_depth = depth,
                      .first_pass_depth = value_of(statement, "AT") * depth,
                      .min_cut_depth = value_of(statement, "STEP"),
                      .pitch = threads_per_unit != 0 ? 1 / threads_per_unit : 0,
                      .angle = right_angle - value_of(statement, "TYPE", 3),
                      .spring_passes = statement.whole(value_of(statement, "LAST"))};
}

}  // namespace quintor
