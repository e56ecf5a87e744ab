/*
 * Writes the cutter and the tool change of each new tool, then corrects the tool change in place
 * as later blocks give its speed, coolant, offsets and units. A block must pass through
 * scan_tool_words before units_of_move is asked about it, because a tool's first move settles the
 * units of all its moves. Later blocks in the other units are scaled to those.
 */
#include "toolpath/ncload/tool_change.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/numbers.h"
#include "platform/text.h"
#include "toolpath/format/writer.h"

namespace quintor {
namespace {

constexpr int awaited_words = 5;  // S, M7 or M8, the units, H and L

// Millimetres for G21, inches for G20, the last of a block; nothing without either.
std::optional<bool> metric_word(std::string_view block) {
    std::optional<bool> metric;
    for (std::size_t at = 0; (at = block.find("G2", at)) != std::string_view::npos;) {
        const std::string_view number = block.substr(at += 2, 2);
        // "G21X5" leaves "1X" and is G21; "G210" leaves "10", another code; "G2X1" leaves "X1", an
        // arc.
        const bool whole = number.size() < 2 || !is_digit(number[1]);
        if (!number.empty() && (number[0] == '0' || number[0] == '1') && whole) {
            metric = number[0] == '1';
        }
    }
    return metric;
}

double ask_radius(console& con, const char* which) {
    con.print("Input %s radius of the tool:\n", which);
    return leading_real(con.answer_line());
}

inc_tool_flags ask_tool_flags(console& con) {
    con.print("Programmed to the tip ? (Y/N):\n");
    const std::string answer = con.answer_line();
    // The first Y or N anywhere in the answer decides; an answer with neither counts as no.
    const std::size_t at = answer.find_first_of("yYnN");
    const bool to_tip = at != std::string::npos && to_upper(answer[at]) == 'Y';
    return inc_tool_flags::of(tool_kind::mill, 0, to_tip);
}

inc_record ask_mill_cutter(console& con) {
    // Separate statements keep the questions in order, with the one about the tip last. Radii of
    // 0.1 and 0.5 give a diff_radius of 0.4.
    const auto tip = static_cast<float>(ask_radius(con, "tip"));
    const auto total = static_cast<float>(ask_radius(con, "total"));
    return {INC_CUTTER, inc_cutter{.corner_radius = tip,
                                   .total_radius = total,
                                   .diff_radius = total - tip,
                                   .offset_radius = tip,
                                   .tool_flags = ask_tool_flags(con)}};
}

inc_record ask_lathe_cutter(console& con) {
    const auto tip = static_cast<float>(ask_radius(con, "tip"));
    return {INC_LATHE_CUTTER,
            inc_lathe_cutter{.tip_radius = tip, .tool_flags = ask_tool_flags(con)}};
}

}  // namespace

void nc_tool_changes::start_tool_change(std::int16_t tool_number, std::int16_t program_number) {
    con_.print("\n\n\n\n TOOL CHANGE:\n\n");
    // Only the spindle speed carries over from the tool before; coolant and offsets start afresh.
    change_ = {.program_number = program_number,
               .tool_number = tool_number,
               .spindle_speed = change_.spindle_speed,
               .units_flags = metric_in_force_.value_or(false) ? inc_tool_change::metric_flag
                                                               : std::uint16_t{0}};
    con_.print("Input information about tool no. %d :\n", change_.tool_number);
    write_inc_record(output_, lathe_ ? ask_lathe_cutter(con_) : ask_mill_cutter(con_));
    write_inc_record(output_, {INC_TOOL_CHANGE, change_});
    // Must follow the write at once: the payload is found by stepping back its packed size from
    // the end of the record.
    payload_position_ = output_.position() - packed_size<inc_tool_change>;
    pending_ = awaited_words;
    // moves_metric_ is not reset here, since the first move needs the old tool's units to rescale
    // the position it starts from.
    moved_ = false;
    g71_ = false;
}

void nc_tool_changes::scan_tool_words(const nc_block& block) {
    // Taken before scan_units, which may use up the last awaited word: the S of the same block is
    // still read then.
    const bool awaiting = pending_ > 0;
    scan_units(block.text());
    if (!awaiting) return;
    const int before = pending_;
    parse_word(block, 'S', change_.spindle_speed);
    if (block.contains("M7") || block.contains("M8")) {
        change_.coolant = coolant_kind::flood;
        --pending_;
    }
    parse_word(block, 'H', change_.dia_offset);
    parse_word(block, 'L', change_.length_offset);
    // A change of units alone is written by label, so before is taken after scan_units.
    if (pending_ != before) output_.write_at(*payload_position_, as_view(pack(change_)));
}

void nc_tool_changes::scan_units(std::string_view words) {
    const std::optional<bool> metric = metric_word(words);
    if (metric) {
        metric_in_force_ = metric;
        // Moves written before any G20 or G21 are taken to be in the first units named after them.
        if (moved_ && !moves_metric_) moves_metric_ = metric;
    }
    const bool g71 = words.find("G71") != std::string_view::npos;
    if (pending_ > 0 && (g71 || metric)) {
        g71_ = g71_ || g71;
        --pending_;
    }
    label();
}

nc_move_units nc_tool_changes::units_of_move() {
    const auto scale = [](bool from_metric, bool to_metric) {
        if (from_metric == to_metric) return 1.0;
        return to_metric ? mm_per_inch : 1 / mm_per_inch;
    };
    nc_move_units units;
    // Only the first call after a tool change gets in here, so the call has an effect and belongs
    // to a block that moves.
    if (!std::exchange(moved_, true)) {
        if (metric_in_force_) {
            // Needs the old moves_metric_, so it comes before the assignment. From inches to
            // millimetres, a position of 2 becomes 50.8.
            if (moves_metric_) units.carried_scale = scale(*moves_metric_, *metric_in_force_);
            moves_metric_ = metric_in_force_;
        }
        label();
    }
    if (moves_metric_ && metric_in_force_) {
        units.block_scale = scale(*metric_in_force_, *moves_metric_);
    }
    units.metric = moves_metric_.value_or(false) || g71_;
    return units;
}

void nc_tool_changes::label() {
    if (!payload_position_) return;
    // Before the first move the units in force may still change the label; after it, those of the
    // tool's moves hold.
    const bool metric = (moved_ ? moves_metric_ : metric_in_force_).value_or(false) || g71_;
    constexpr std::uint16_t flag = inc_tool_change::metric_flag;
    const auto flags = static_cast<std::uint16_t>(metric ? change_.units_flags | flag
                                                         : change_.units_flags & ~flag);
    if (flags == change_.units_flags) return;
    change_.units_flags = flags;
    output_.write_at(*payload_position_, as_view(pack(change_)));
}

// A letter without a number stores 0 and still counts as an awaited word.
void nc_tool_changes::parse_word(const nc_block& block, char letter, std::int16_t& field) {
    if (const auto value = block.value(letter)) {
        field = block.whole(*value);
        --pending_;
    }
}

}  // namespace quintor
