#include "toolpath/clload/convert.h"

#include <array>
#include <utility>

#include "platform/text.h"
#include "toolpath/clload/cycles.h"
#include "toolpath/clload/statement.h"
#include "toolpath/clload/tool_state.h"
#include "toolpath/format/writer.h"

namespace quintor {
namespace {

constexpr float axis_change_tolerance = 1e-6F;
constexpr double upright_tolerance = 1e-4;  // an axis that was written with five decimals
constexpr double shortest_axis = 1e-6;      // of a CIRCLE, below which it names no plane

// A position is six values: x, y, z, and the tool axis i, j, k.
constexpr std::size_t point_values = 3;
constexpr std::size_t all_values = 6;

float& value(inc_point5& position, std::size_t index) {
    vec3f& v = index < point_values ? position.point : position.axis;
    return index % point_values == 0 ? v.x : index % point_values == 1 ? v.y : v.z;
}

using value_words = std::array<std::string_view, all_values>;
constexpr value_words axis_words = {"XAXIS", "YAXIS", "ZAXIS", "AAXIS", "BAXIS", "CAXIS"};
constexpr value_words home_words = {"XCOORD", "YCOORD", "ZCOORD", "AAXIS", "BAXIS", "CAXIS"};

bool is_upright(const vec3f& axis) {
    return axis.z >= 0 && std::hypot(axis.x, axis.y) <= upright_tolerance;
}

enum class motion_mode { incr, absol, linear, circul };

class apt_converter {
public:
    apt_converter(input_file& input, output_file& output, const clload_options& options,
                  console& con)
        : statement_(input), output_(output), options_(options), con_(con) {}

    void run() {
        while (statement_.read_next()) {
            const auto keyword = apt_keyword_index(statement_.text());
            if (!keyword) continue;
            if (keyword == apt_keyword::unknown) {
                if (options_.keep_unknown) write_text(INC_COMMENT);
            } else if (keyword == apt_keyword::PPRINT || keyword == apt_keyword::INSERT) {
                pass_text(keyword == apt_keyword::PPRINT ? INC_COMMENT : INC_INLINE);
            } else {
                statement_.drop_remark();
                convert(*keyword);
            }
        }
    }

private:
    void convert(apt_keyword keyword) {
        using enum apt_keyword;
        switch (keyword) {
            case CIRCLE: return circle();
            case CLEARP: return clearp();
            case COOLNT: return tool_.coolnt(statement_);
            case CUTCOM: return cutcom();
            case CYCLE: return cycle();
            case FEDRAT: return write({INC_FEED_RATE, statement_.apt_number(1)});
            case FROM: return from();
            case GOHOME: return gohome();
            case GOPARK: return write_rapid(park_.value_or(home_.value_or(inc_point5{})));
            case GOTO: return go_to();
            case HOMEPT: return homept();
            case LOAD: return statement_.has("TOOL") ? tool_.loadtl(statement_) : void();
            case LOADTL: return tool_.loadtl(statement_);
            case MCS: return mcs();
            case MODE: return mode();
            case MOVE: return move();
            case MULTAX: multax_ = !statement_.has("OFF"); return;
            case PARKPT: park_ = transformed(read_named(axis_words, parkpt_values_)); return;
            case RAPID: return rapid();
            case RETRCT: return retrct();
            case ROTATE: return rotate();
            case SELECT: return tool_.select(statement_);
            case SEQNO: return tool_.seqno(statement_);
            case SPINDL: return tool_.spindl(statement_);
            case STOP: return write({INC_END_OF_FILE, std::monostate{}});
            case THREAD: return thread();
            case TOOLNO: return tool_.toolno(statement_);
            case UNITS: return tool_.units(statement_);
            default: return;  // LINTOL and SAFPOS have no counterpart in a toolpath
        }
    }

    // A '$' inside a text is part of it; only one at its end continues it.
    void pass_text(inc_code code) {
        do {
            write_text(code);
        } while (trim_right(statement_.text()).ends_with('$') && statement_.read_next());
    }

    void circle() {
        arc_.centre = transformed(statement_.apt_vector(1), apply_as::point);
        arc_.normal = transformed(statement_.apt_vector(4), apply_as::direction);
        // Without a radius, or with one of 0 that no arc away from its centre can have.
        circle_radius_ = statement_.given_number(7);
        if (circle_radius_ == 0.0F) circle_radius_.reset();
        circle_pending_ = true;
    }

    void clearp() {
        if (statement_.has("NOMORE")) return;
        statement_.join_continuation();
        clear_distance_ = statement_.apt_number(1);
        clear_vector_ = statement_.apt_vector(2);
    }

    void cutcom() {
        if (statement_.has("OFF")) {
            if (last_target_) write({INC_COMP_CANCEL, *last_target_});
            comp_state_.reset();
        } else {
            comp_state_ = statement_.has("LEFT") ? INC_COMP_LEFT : INC_COMP_RIGHT;
        }
    }

    // Only a cycle record belongs to a tool that waits to move. The end of a cycle belongs to the
    // tool that drilled it, and CYCLE/INIT or a CYCLE/OFF ahead of an operation leaves the tool
    // change waiting for the speed and coolant behind it.
    void cycle() {
        statement_.join_continuation();
        if (statement_.has("OFF")) {
            cycle_open_ = false;
            return write({INC_CYCLE_OFF, std::monostate{}});
        }
        apt_cycle parsed = parse_cycle(statement_);
        if (!parsed.named) return resume_cycle();
        flush_tool_change();
        // Depth and feed as plain numbers, as some systems write them, are not a level to drill to:
        // the first hole of such a cycle ends the run.
        bottomless_.reset();
        if (!parsed.custom && !parsed.fedto_level) bottomless_ = statement_.line();
        fedto_level_ = parsed.fedto_level.value_or(fedto_level_);
        parsed.record.between_holes = transformed_level(parsed.record.between_holes);
        last_cycle_ = parsed.record;
        cycle_open_ = true;
        write({INC_DRILL_CYCLE, parsed.record});
    }

    // CYCLE/ON takes up the cycle that CYCLE/OFF ended. CYCLE/INIT, CYCLE/CLEAR and the other
    // statements that name neither a kind nor a level start none and change nothing.
    void resume_cycle() {
        const std::string_view text = statement_.text();
        const std::string word = to_upper(trim(text.substr(text.find('/') + 1)));
        if (word != "ON" || cycle_open_) return;
        if (!last_cycle_) statement_.refuse("CYCLE/ON without a cycle to take up");
        flush_tool_change();
        cycle_open_ = true;
        write({INC_DRILL_CYCLE, *last_cycle_});
    }

    void from() {
        statement_.join_continuation();
        std::size_t cursor = 0;
        read_in_order(cursor, from_values_);
        from_ = transformed(from_values_);
    }

    void gohome() {
        statement_.join_continuation();
        inc_point5 home = home_.value_or(from_);
        if (!statement_.has("AXIS")) return write_rapid(home);

        inc_point5 target = position_;
        const std::size_t count = statement_.has("ZAXIS") ? point_values : all_values;
        for (std::size_t i = 0; i < count; ++i) {
            if (!statement_.has(axis_words[i])) continue;
            value(target, i) = value(home, i);
            if (i >= point_values) multax_ = true;
        }
        write_rapid(target);
    }

    void go_to() {
        flush_tool_change();
        if (circle_pending_) {
            const vec3f previous_axis = position_.axis;
            end_arc(position_.point);
            if (vec3f_distance(position_.axis, previous_axis) > axis_change_tolerance) {
                con_.print("WARNING: Changing ijk in circular move not supported - Ignoring\n");
                write({INC_LINE5, position_});
            }
            return;
        }
        std::size_t cursor = 0;
        do {
            inc_point5 values = mode_ == motion_mode::incr ? inc_point5{} : programmed_position();
            read_in_order(cursor, values);
            advance(values);
            write_arrival();
        } while (statement_.number_begins_at(cursor));
    }

    void homept() {
        if (!statement_.has("NOMORE")) home_ = transformed(read_named(home_words, homept_values_));
    }

    // Each row has a line of its own, whether or not the lines end in '$'. A point of the text lies
    // at p x R + T of the MCS; the toolpath takes it there with -c and as it stands without, so
    // that its view is the world either way.
    void mcs() {
        const auto row = [&] { return vec3f_to_vec3(statement_.apt_vector(1)); };
        affine_matrix matrix;
        for (vec3& axis : matrix.r) {
            if (options_.apply_mcs) axis = row();
            statement_.read_next();
        }
        if (options_.apply_mcs) mcs_ = affine_matrix{matrix.r, row()};
        write({INC_CVIEW, affine_identity()});
    }

    void mode() {
        mode_ = statement_.has("INCR")     ? motion_mode::incr
                : statement_.has("ABSOL")  ? motion_mode::absol
                : statement_.has("LINEAR") ? motion_mode::linear
                : statement_.has("CIRCUL") ? motion_mode::circul
                                           : mode_;
    }

    void move() {
        flush_tool_change();
        const vec3f start = position_.point;
        advance(read_named(axis_words, move_values_));
        if (mode_ == motion_mode::circul) return end_arc(start);
        write_arrival();
    }

    void rapid() {
        flush_tool_change();
        rapid_pending_ = true;
    }

    void retrct() {
        const vec3f lift = vec3f_scale(clear_vector_, clear_distance_);
        position_.point = vec3f_add(position_.point, transformed(lift, apply_as::direction));
        clear_vector_ = vec3f_normalize(lift).value_or(lift);
        write_rapid(position_);
    }

    void rotate() {
        statement_.join_continuation();
        const float angle = statement_.apt_number(1) * (statement_.has("CCLW") ? 1.0F : -1.0F);
        for (std::size_t i = point_values; i < all_values; ++i) {
            if (!statement_.has(axis_words[i])) continue;
            inc_point5 turned = programmed_position();
            value(turned, i) = statement_.has("INCR") ? value(turned, i) + angle : angle;
            position_.axis = transformed(turned).axis;
            return write_rapid(position_);
        }
    }

    void thread() {
        flush_tool_change();
        statement_.join_continuation();
        if (const auto parsed = parse_thread(statement_, con_)) write({INC_THREAD, *parsed});
        write({INC_LINEAR, transformed(statement_.apt_vector(1), apply_as::point)});
        last_target_ = transformed(statement_.apt_vector(4), apply_as::point);
        write({INC_LINEAR, *last_target_});
        write({INC_END_OF_ROW, std::monostate{}});
        write({INC_CYCLE_OFF, std::monostate{}});
    }

    // These two replace the values that the statement gives, and leave the others.
    void read_in_order(std::size_t& cursor, inc_point5& values) {
        for (std::size_t i = 0; i < (multax_ ? all_values : point_values); ++i) {
            value(values, i) = statement_.next_apt_number(cursor).value_or(value(values, i));
        }
    }

    const inc_point5& read_named(const value_words& words, inc_point5& values) {
        statement_.join_continuation();
        for (std::size_t i = 0; i < all_values; ++i) {
            value(values, i) = statement_.apt_word_value(words[i]).value_or(value(values, i));
        }
        return values;
    }

    vec3f transformed(const vec3f& v, apply_as as) const {
        return mcs_ ? affine_apply_f(v, *mcs_, as) : v;
    }

    inc_point5 transformed(const inc_point5& p) const {
        return {transformed(p.point, apply_as::point), transformed(p.axis, apply_as::direction)};
    }

    // In the coordinates of the text, so that a value which it leaves out is not transformed twice.
    inc_point5 programmed_position() const {
        if (!mcs_) return position_;
        return {affine_unapply_f(position_.point, *mcs_),
                affine_unapply_f(position_.axis, *mcs_, apply_as::direction)};
    }

    // By the values in mode INCR, else to them.
    void advance(const inc_point5& values) {
        const vec3f axis = transformed(values.axis, apply_as::direction);
        if (mode_ == motion_mode::incr) {
            const vec3f step = transformed(values.point, apply_as::direction);
            position_ = {vec3f_add(position_.point, step), vec3f_add(position_.axis, axis)};
        } else {
            position_.point = transformed(values.point, apply_as::point);
            if (multax_) position_.axis = axis;
        }
    }

    // A CIRCLE that leaves its radius out has the one on which the arc starts: the distance of the
    // start from the axis through the centre, also where the centre is given at another height.
    void end_arc(const vec3f& start) {
        inc_arc arc = arc_;
        if (circle_radius_) {
            arc.radius = *circle_radius_;
        } else {
            const vec3 out = vec3f_to_vec3(start) - vec3f_to_vec3(arc.centre);
            const auto axis = vec_unit(vec3f_to_vec3(arc.normal), shortest_axis);
            arc.radius = static_cast<float>(vec_length(axis ? vec_reject(out, *axis) : out));
        }
        position_.point = transformed(statement_.apt_vector(1), apply_as::point);
        if (multax_) position_.axis = transformed(statement_.apt_vector(4), apply_as::direction);
        arc.end = position_.point;
        const bool clockwise = arc.normal.z < 0;
        if (clockwise) arc.normal = vec3f_scale(arc.normal, -1);
        write({clockwise ? INC_ARC_CW : INC_ARC_CCW, arc});
        circle_pending_ = false;
        last_target_ = arc.end;
    }

    // The hole or the straight move that ends at the position.
    void write_arrival() {
        last_target_ = position_.point;
        if (cycle_open_) {
            if (bottomless_) bottomless_->refuse("CYCLE without FEDTO");
            const float bottom = hole_bottom();
            if (!multax_) return write({INC_HOLE, inc_hole{position_.point, bottom}});
            return write({INC_HOLE5, inc_hole5{position_.point, bottom, position_.axis}});
        }
        if (std::exchange(rapid_pending_, false)) {
            comp_state_.reset();
            return write_rapid(position_);
        }
        // The compensated moves have no room for a tool axis.
        if (comp_state_ && multax_ && !is_upright(position_.axis)) {
            con_.print("WARNING: Cutter compensation in 5 axis move not supported - Ignoring\n");
            comp_state_.reset();
        }
        if (multax_ && !comp_state_) return write({INC_LINE5, position_});
        write({comp_state_.value_or(INC_LINEAR), position_.point});
    }

    float transformed_level(float level) const {
        return converted_level(level,
                               [this](const vec3f& v, apply_as as) { return transformed(v, as); });
    }

    // As far below the hole's top as the text has it, in whatever frame the top has gone to.
    float hole_bottom() const {
        if (!mcs_) return fedto_level_;
        const double depth = double{programmed_position().point.z} - fedto_level_;
        return static_cast<float>(position_.point.z - depth);
    }

    void write_rapid(const inc_point5& to) {
        last_target_ = to.point;
        write(multax_ ? inc_record{INC_RAPID5, to} : inc_record{INC_RAPID, to.point});
    }

    void flush_tool_change() {
        if (const auto change = tool_.take_pending()) write({INC_TOOL_CHANGE, *change});
    }

    void write(const inc_record& record) { write_inc_record(output_, record); }
    void write_text(inc_code code) { write_text_records(output_, code, statement_.text()); }

    apt_statement statement_;
    output_file& output_;
    clload_options options_;
    console& con_;

    tool_state tool_;
    motion_mode mode_ = motion_mode::absol;
    std::optional<affine_matrix> mcs_;
    std::optional<inc_code> comp_state_;  // the code of the feed moves while compensation is on
    bool multax_ = false;
    bool rapid_pending_ = false;
    bool circle_pending_ = false;
    bool cycle_open_ = false;
    std::optional<inc_drill_cycle> last_cycle_;  // with the level between holes where it went
    std::optional<source_line> bottomless_;      // where the last cycle was given no FEDTO
    float fedto_level_ = 0;
    float clear_distance_ = 0;
    vec3f clear_vector_;

    // In the coordinates of the toolpath.
    inc_point5 position_;
    std::optional<vec3f> last_target_;  // unlike the position, it follows GOHOME, GOPARK and THREAD
    inc_arc arc_;
    std::optional<float> circle_radius_;
    inc_point5 from_;
    std::optional<inc_point5> home_;
    std::optional<inc_point5> park_;

    // As the last statement of each kind left them, in the coordinates of the text.
    inc_point5 from_values_;
    inc_point5 homept_values_{.axis = {0, 0, 1}};
    inc_point5 parkpt_values_;
    inc_point5 move_values_;
};

}  // namespace

void convert_apt_program(input_file& input, output_file& output, const clload_options& options,
                         console& con) {
    write_inc_header(output, {.author = " ", .title = " "});
    apt_converter(input, output, options, con).run();
}

}  // namespace quintor
