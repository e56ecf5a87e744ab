#include "toolpath/pathmove/reverse.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "toolpath/format/writer.h"
#include "toolpath/pathmove/record_stack.h"

namespace quintor {
namespace {

constexpr double negligible = 1e-6;

using record_list = std::vector<inc_record>;

inc_record cycle_off() { return {INC_CYCLE_OFF, std::monostate{}}; }

bool is_arc(inc_code code) { return code == INC_ARC_CW || code == INC_ARC_CCW; }
bool is_compensation(inc_code code) { return code >= INC_COMP_CANCEL && code <= INC_COMP_RIGHT; }

vec3f end_point(const inc_record& motion) {
    if (is_arc(motion.code)) return motion.as<inc_arc>().end;
    return motion.code == INC_HOLE ? motion.as<inc_hole>().position : motion.as<vec3f>();
}

// The side of the tool on the way back; INC_COMP_CANCEL stands for no compensation.
inc_code opposite_side(inc_code side) {
    if (side == INC_COMP_CANCEL) return side;
    return side == INC_COMP_LEFT ? INC_COMP_RIGHT : INC_COMP_LEFT;
}

// The sine of the climb from one point to the other: 1 for straight up, -1 for straight down.
double climb(const vec3f& from, const vec3f& to) {
    return vec_normalize(vec3f_to_vec3(to) - vec3f_to_vec3(from), calc_init().accy).z;
}

// A rapid goes level first, and never straight down into the work: what is left of a way down
// after the level part is made as a straight one, with its plunge.
void append_rapid(record_list& out, const vec3f& from, const vec3f& to, double plunge_distance) {
    const double up = climb(from, to);
    if (1 - std::abs(up) > negligible) {
        const vec3f level{to.x, to.y, from.z};
        out.push_back({INC_RAPID, level});
        if (vec3f_distance(level, to) <= negligible) return;
        if (up > 0) return out.push_back({INC_RAPID, to});
        append_rapid(out, level, to, plunge_distance);
    } else if (up > 0) {
        out.push_back({INC_RAPID, to});
    } else {
        const vec3 way = vec3f_to_vec3(to) - vec3f_to_vec3(from);
        const double drop = vec_length(way);
        const vec3f above = vec3_to_vec3f(vec3f_to_vec3(to) - plunge_distance * (way / drop));
        out.push_back({INC_RAPID, std::abs(drop - plunge_distance) < negligible ? from : above});
        out.push_back({INC_PLUNGE, to});
    }
}

// The way back along `last` to the end of `before`, the motion ahead of it. `side` is the
// compensation in force between the two.
void append_reverse(record_list& out, const inc_record& last, const inc_record& before,
                    inc_code side, double plunge_distance) {
    const vec3f from = end_point(last);
    const vec3f to = end_point(before);
    const bool to_hole = before.code == INC_HOLE;
    switch (last.code) {
        case INC_RAPID:
            if (!to_hole) append_rapid(out, from, to, plunge_distance);
            break;
        case INC_LINEAR: out.push_back({INC_LINEAR, to}); break;
        case INC_ARC_CW:
        case INC_ARC_CCW:
            out.push_back({last.code == INC_ARC_CW ? INC_ARC_CCW : INC_ARC_CW, last.payload});
            out.back().as<inc_arc>().end = to;
            break;
        case INC_PLUNGE:
            out.push_back({1 - climb(from, to) < negligible ? INC_RAPID : INC_PLUNGE, to});
            break;
        case INC_COMP_CANCEL:
        case INC_COMP_LEFT:
        case INC_COMP_RIGHT: out.push_back({opposite_side(side), to}); break;
        case INC_HOLE:
            if (to_hole) break;
            out.push_back(
                {is_arc(before.code) || is_compensation(before.code) ? INC_LINEAR : before.code,
                 to});
            break;
        default: break;  // the way to the home position is not retraced
    }
    if (to_hole) out.push_back(before);
}

// What the records so far have put in force.
struct modal_state {
    enum tool_slot { cutter, tool_change, feed_rate, plunge_rate, tool_slots };

    std::optional<inc_record> view;
    std::array<std::optional<inc_record>, tool_slots> tool;
    std::optional<inc_record> cycle;
    std::uint64_t cycles_begun = 0;  // tells one cycle from another that looks the same
};

// The other records between two runs of motion.
struct other_run {
    bool empty = true;
    bool sets_view = false;
    bool sets_tool = false;
    record_list texts;  // and whatever else is written as it was read
};

// Reads forwards, and stacks the pieces of the result so that they come out in their order.
class reverser {
public:
    explicit reverser(double plunge_distance) : plunge_distance_(plunge_distance) {}

    pass_fault read(const inc_record& record) {
        switch (record.code) {
            case INC_RAPID5:
            case INC_LINE5:
            case INC_PLUNGE5:
            case INC_HOLE5:
            case INC_ROTARY: return pass_fault::five_axis_in_reversal;
            case INC_RAPID:
            case INC_LINEAR:
            case INC_ARC_CW:
            case INC_ARC_CCW:
            case INC_PLUNGE:
            case INC_COMP_CANCEL:
            case INC_COMP_LEFT:
            case INC_COMP_RIGHT:
            case INC_HOLE:
            case INC_HOME: return read_motion(record);
            default: return read_other(record);
        }
    }

    void write(output_file& output) && {
        if (last_) {
            piece_ = {last_->code == INC_HOLE ? *last_ : inc_record{INC_RAPID, end_point(*last_)}};
            push_piece();
            push_opening({.sets_view = true, .sets_tool = true}, nullptr);
        }
        std::move(stack_).pop_all(output);

        piece_.clear();
        if (cycle_left_open_) piece_.push_back(cycle_off());
        if (!others_.empty) append_state(now_, left_behind_);
        piece_.insert(piece_.end(), others_.texts.begin(), others_.texts.end());
        for (const inc_record& record : piece_) copy_inc_record(output, record);
    }

private:
    pass_fault read_other(const inc_record& record) {
        others_.empty = false;
        switch (record.code) {
            case INC_CUTTER:
            case INC_LATHE_CUTTER: set_tool(modal_state::cutter, record); break;
            case INC_TOOL_CHANGE: set_tool(modal_state::tool_change, record); break;
            case INC_FEED_RATE: set_tool(modal_state::feed_rate, record); break;
            case INC_PLUNGE_RATE: set_tool(modal_state::plunge_rate, record); break;
            case INC_CVIEW:
                now_.view = record;
                others_.sets_view = true;
                break;
            case INC_DRILL_CYCLE:
            case INC_THREAD:
                now_.cycle = record;
                ++now_.cycles_begun;
                break;
            case INC_CYCLE_OFF:
                if (now_.cycles_begun == 0) return pass_fault::unmatched_cancel;
                now_.cycle.reset();
                break;
            case INC_END_OF_ROW: break;
            default: others_.texts.push_back(record); break;
        }
        return pass_fault::none;
    }

    void set_tool(modal_state::tool_slot slot, const inc_record& record) {
        now_.tool.at(slot) = record;
        others_.sets_tool = true;
    }

    pass_fault read_motion(const inc_record& record) {
        if (record.code == INC_COMP_CANCEL && !compensated_) return pass_fault::unmatched_cancel;
        piece_.clear();
        if (last_) append_reverse(piece_, record, *last_, side_, plunge_distance_);
        if (!std::ranges::all_of(piece_, [](const inc_record& r) { return is_finite(r); })) {
            return pass_fault::out_of_range;
        }
        push_piece();

        if (!last_ || !others_.empty) begin_run();
        if (is_compensation(record.code)) {
            side_ = record.code;
            compensated_ = true;
        }
        last_ = record;
        ++run_length_;
        return pass_fault::none;
    }

    void begin_run() {
        if (last_) push_opening(others_, &now_);
        ahead_of_run_ = std::exchange(others_, {});
        run_state_ = now_;
        run_length_ = 0;
        ++runs_;
    }

    // Stacks what precedes the reverse of the run that has just ended. In the result it follows the
    // reverse of the next run, if there is one: `next` is that run's state, and `behind` what set
    // it.
    void push_opening(const other_run& behind, const modal_state* next) {
        const bool next_cycle = next != nullptr && next->cycle;
        const bool same_cycle = next_cycle && next->cycles_begun == run_state_.cycles_begun;

        // A lone approach at the head of the file stays inside the cycle that it leads to.
        const bool approach = ahead_of_run_.empty && run_length_ == 1;
        if (runs_ == 1) {
            cycle_left_open_ = run_state_.cycle || (next_cycle && approach);
            const other_run& changes = ahead_of_run_.empty ? behind : ahead_of_run_;
            left_behind_ = {.sets_view = changes.sets_view, .sets_tool = changes.sets_tool};
        }

        piece_.clear();
        if (next_cycle && !same_cycle && !approach) piece_.push_back(cycle_off());
        if (next != nullptr && next->view && !run_state_.view &&
            next->view->as<affine_matrix>() != affine_identity()) {
            piece_.push_back({INC_CVIEW, affine_identity()});
        }
        append_state(run_state_, behind);
        piece_.insert(piece_.end(), ahead_of_run_.texts.begin(), ahead_of_run_.texts.end());
        if (run_state_.cycle && !same_cycle) piece_.push_back(*run_state_.cycle);
        push_piece();
    }

    void append_state(const modal_state& state, const other_run& changes) {
        if (changes.sets_view && state.view) piece_.push_back(*state.view);
        if (!changes.sets_tool) return;
        for (const auto& record : state.tool) {
            if (record) piece_.push_back(*record);
        }
    }

    void push_piece() {
        std::for_each(piece_.rbegin(), piece_.rend(), [&](const inc_record& r) { stack_.push(r); });
    }

    double plunge_distance_;
    record_stack stack_;
    record_list piece_;  // some records of the result, in its order

    modal_state now_;
    other_run others_;                // since the last motion
    std::optional<inc_record> last_;  // motion
    inc_code side_ = INC_COMP_CANCEL;
    bool compensated_ = false;  // at any time so far

    // The run that `last_` belongs to.
    other_run ahead_of_run_;
    modal_state run_state_;
    std::uint64_t run_length_ = 0;
    std::uint64_t runs_ = 0;

    // What the reverse of the first run leaves to be put right at the end of the result.
    other_run left_behind_{.sets_view = true, .sets_tool = true};
    bool cycle_left_open_ = false;
};

}  // namespace

pass_result reverse_inc(inc_reader& records, double plunge_distance, output_file& output) {
    reverser path(plunge_distance);
    while (const auto record = records.next()) {
        if (!is_finite(*record)) return {pass_fault::out_of_range};
        if (const pass_fault fault = path.read(*record); fault != pass_fault::none) return {fault};
    }
    std::move(path).write(output);
    return {};
}

}  // namespace quintor
