#include "toolpath/ncload/tool_change.h"

#include "platform/numbers.h"
#include "platform/text.h"
#include "toolpath/format/writer.h"

namespace quintor {
namespace {

constexpr int awaited_words = 5;  // S, M7 or M8, G71, H and L

double ask_radius(console& con, const char* which) {
    con.print("Input %s radius of the tool:\n", which);
    return leading_real(con.answer_line());
}

inc_tool_flags ask_tool_flags(console& con) {
    con.print("Programmed to the tip ? (Y/N):\n");
    const std::string answer = con.answer_line();
    const std::size_t at = answer.find_first_of("yYnN");
    const bool to_tip = at != std::string::npos && to_upper(answer[at]) == 'Y';
    return inc_tool_flags::of(tool_kind::mill, 0, to_tip);
}

inc_record ask_mill_cutter(console& con) {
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
    change_ = {.program_number = program_number,
               .tool_number = tool_number,
               .spindle_speed = change_.spindle_speed};
    con_.print("Input information about tool no. %d :\n", change_.tool_number);
    write_inc_record(output_, lathe_ ? ask_lathe_cutter(con_) : ask_mill_cutter(con_));
    write_inc_record(output_, {INC_TOOL_CHANGE, change_});
    payload_position_ = output_.position() - packed_size<inc_tool_change>;
    pending_ = awaited_words;
}

void nc_tool_changes::scan_tool_words(const nc_block& block) {
    if (pending_ <= 0) return;
    const int before = pending_;
    parse_word(block, 'S', change_.spindle_speed);
    if (block.contains("M7") || block.contains("M8")) {
        change_.coolant = coolant_kind::flood;
        --pending_;
    }
    if (block.contains("G71")) {
        change_.units_flags |= inc_tool_change::metric_flag;
        --pending_;
    }
    parse_word(block, 'H', change_.dia_offset);
    parse_word(block, 'L', change_.length_offset);
    if (pending_ != before) output_.write_at(payload_position_, as_view(pack(change_)));
}

void nc_tool_changes::parse_word(const nc_block& block, char letter, std::int16_t& field) {
    if (const auto value = block.value(letter)) {
        field = block.whole(*value);
        --pending_;
    }
}

}  // namespace quintor
