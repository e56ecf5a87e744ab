/*
 * Draws toolpath records on a canvas as lines, arcs, holes and axes. The tracer carries the
 * current point, the view in force and the turn of the two feed colours from record to record, so
 * they must be traced in file order. Whatever the canvas does not draw is counted, and
 * draw_inc_records() reports the count and returns false for it.
 */
#include "toolpath/drawing/tracer.h"

#include <utility>

#include "toolpath/format/reader.h"

namespace quintor {
namespace {

constexpr int rotary_axis_colour = 4;

bool describes_tool_or_cycle(inc_code code) {
    return code == INC_CUTTER || code == INC_LATHE_CUTTER || code == INC_TOOL_CHANGE ||
           code == INC_DRILL_CYCLE || code == INC_THREAD;
}

class tracer {
public:
    tracer(const draw_options& options, const drawing_style& style, canvas& target)
        : options_(options), style_(style), target_(target) {}

    // Records of tools and cycles are passed over. In a file of an older version they have
    // another length, which only their `nwords` gives.
    void trace_all(inc_reader& records, bool older_version) {
        while (const auto code = records.peek_code()) {
            if (!describes_tool_or_cycle(*code)) {
                if (const auto record = records.next()) trace(*record);
            } else if ((older_version ? records.skip_by_nwords() : records.next_bytes()) &&
                       code == INC_TOOL_CHANGE) {
                // Keeps a gap that is already due. It is set only when the tool change could be
                // skipped and the style asks for gaps.
                new_chain_ = new_chain_ || style_.gap_at_tool_change;
            }
        }
    }

    std::size_t left_out() const { return left_out_; }

private:
    void trace(const inc_record& record) {
        switch (record.code) {
            case INC_RAPID: return move(placed(record.as<vec3f>()), options_.rapid_colour);
            case INC_LINEAR:
            case INC_PLUNGE:
            case INC_COMP_CANCEL:
            case INC_COMP_LEFT:
            case INC_COMP_RIGHT: return move(placed(record.as<vec3f>()), next_feed_colour());
            case INC_RAPID5: return move5(record.as<inc_point5>(), options_.rapid_colour);
            case INC_LINE5:
            case INC_PLUNGE5: return move5(record.as<inc_point5>(), next_feed_colour());
            case INC_ARC_CW:
            case INC_ARC_CCW: return arc(record.code, record.as<inc_arc>());
            case INC_HOLE: return hole(record.as<inc_hole>().position);
            case INC_HOLE5: return hole(record.as<inc_hole5>().position);
            case INC_ROTARY: return rotary(record.as<inc_rotary>());
            case INC_CVIEW:
                // The new frame applies to the records after it, and the current point stays where
                // it is, already in world coordinates.
                if (options_.world) frame_ = frame_from_inc_view(record.as<affine_matrix>());
                return;
            default: return;
        }
    }

    vec3 placed(const vec3& point) const { return frame_ ? frame_to_world(point, *frame_) : point; }
    vec3 placed(const vec3f& point) const { return placed(vec3f_to_vec3(point)); }

    // Flips before it chooses, so the first feed move takes the alternate colour and the second
    // the base colour.
    int next_feed_colour() {
        alternate_ = !alternate_;
        return alternate_ ? options_.alt_colour : options_.base_colour;
    }

    void count(bool drawn) { left_out_ += drawn ? 0 : 1; }

    void move(const vec3& to, int colour) {
        // The first move of a chain draws nothing and clears the flag: moves to A, B and C draw A
        // to B and B to C. A feed move has taken its colour by then, so an undrawn one still uses
        // up a turn.
        if (!std::exchange(new_chain_, false)) count(target_.draw_line(current_, to, colour));
        current_ = to;
    }

    void move5(const inc_point5& record, int colour) {
        const inc_point5_d to = inc_5axis_to_doubles(record);
        move(placed(to.point), colour);
        // Drawn after move(), which has made the placed point the current one, so the axis stands
        // on the end of the move.
        if (style_.tool_axes) axis(current_, to.axis, options_.normal_colour);
    }

    void rotary(const inc_rotary& record) {
        axis(placed(record.base_point), record.axis_vector, rotary_axis_colour);
    }

    void axis(const vec3& from, const vec3& recorded, int colour) {
        // A direction goes through the vector form of the conversion, apart from the points. The
        // line is axis_length times the vector, so it has that length only for a unit vector.
        const vec3 direction = frame_ ? frame_to_world_vector(recorded, *frame_) : recorded;
        count(target_.draw_line(from, from + options_.axis_length * direction, colour));
    }

    void arc(inc_code code, const inc_arc& record) {
        inc_arc_d recorded = inc_arc_to_doubles(record);
        // Has to come before inc_arc_from(), since current_ is in world coordinates already and
        // the arc must be in the same ones.
        if (frame_) recorded = inc_arc_to_world(recorded, *frame_);
        const int colour = next_feed_colour();
        const auto shape = inc_arc_from(current_, code, recorded);
        // The order matters: an arc without a shape stops at the first test, so that the shape is
        // not read when empty. Such an arc, or one whose end is not finite, counts as left out.
        count(shape && is_finite(recorded.end) &&
              target_.draw_arc({*shape, recorded.end, code == INC_ARC_CW}, colour));
        // Moves on even when the arc was not drawn, so the next record still starts from the
        // recorded end.
        current_ = recorded.end;
    }

    void hole(const vec3f& position) {
        // When the style has no holes, a hole changes neither the current point nor the turn of
        // the colours.
        if (!style_.holes) return;
        current_ = placed(position);
        count(target_.draw_hole(current_, next_feed_colour()));
    }

    // Held by reference, so the options must outlive the tracer.
    const draw_options& options_;
    drawing_style style_;
    canvas& target_;
    std::optional<view_record> frame_;  // only when drawing in world coordinates
    vec3 current_;
    bool new_chain_ = true;  // the next move only says where the tool is
    bool alternate_ = false;
    std::size_t left_out_ = 0;
};

}  // namespace

bool draw_inc_records(input_file& input, const draw_options& options, const drawing_style& style,
                      canvas& target, console& con) {
    const bool header_good = check_inc_header(input, con).has_value();
    tracer tool(options, style, target);
    inc_reader records(input);
    // A bad header is taken as the sign of an older version, which makes the tracer skip tool and
    // cycle records by their own word count.
    tool.trace_all(records, !header_good);

    if (tool.left_out() > 0) {
        con.print_error("%zu record(s) of %s could not be drawn.\n", tool.left_out(),
                        input.name().c_str());
    }
    // check_complete() is called first, so its message does not depend on the other two results.
    return records.check_complete(con) && header_good && tool.left_out() == 0;
}

}  // namespace quintor
