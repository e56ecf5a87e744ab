/*
 * Reads toolpath records one by one and writes them as APT statements through an apt_writer, with
 * tool changes and cutters passed on to tool_statements. Much of the text is modal: the converter
 * remembers the feed rate, MULTAX state, MCS, cycle level and position that it last wrote, and
 * leaves out what the text already says. One converter must therefore see the records in file
 * order. Drill cycle and thread records only store their data, and the holes and moves after them
 * write the statements.
 */
#include "toolpath/clwrite/convert.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/text.h"
#include "toolpath/clwrite/apt_writer.h"
#include "toolpath/clwrite/tool_statements.h"
#include "toolpath/format/reader.h"

namespace quintor {
namespace {

constexpr int rate_decimals = 2;
constexpr int dwell_decimals = 2;
constexpr int matrix_decimals = 8;
constexpr float right_angle = 90;
constexpr std::string_view continued = "$\n        ";

// With none, no RAPID or FEDRAT goes ahead of the GOTO, as for the holes of a cycle.
enum class motion { feed, rapid, plunge, none };

// The kind comes from the file and may be a number outside the enumeration. The word is then
// empty, which write_cycle() tests for.
std::string_view cycle_word(drill_cycle_kind kind) {
    switch (kind) {
        case drill_cycle_kind::drill: return "DRILL";
        case drill_cycle_kind::peck: return "DEEP";
        case drill_cycle_kind::tap: return "TAP";
        case drill_cycle_kind::ream: return "REAM";
        case drill_cycle_kind::bore: return "BORE";
        case drill_cycle_kind::back_bore: return "BKBORE";
        case drill_cycle_kind::left_tap: return "LTAP";
        case drill_cycle_kind::custom1: return "CUSTM1";
        case drill_cycle_kind::custom2: return "CUSTM2";
        case drill_cycle_kind::custom3: return "CUSTM3";
    }
    return {};
}

// 0 stands for the quotient that does not exist, as it does when the text is read.
decimals quotient(double a, double b) { return {b != 0 ? a / b : 0, length_decimals}; }

// A line end inside a comment would make a statement of what follows it.
std::string on_one_line(std::string_view text) {
    std::string line(text);
    std::ranges::replace_if(
        line, [](char c) { return is_one_of(c, "\n\r\x1a"); }, ' ');
    return line;
}

// Rotary and home records are passed over by their bytes, without a decoded record, since nothing
// is written for them. The result is empty when the codes run out or next() gives no record, and
// either one ends the caller's loop.
std::optional<inc_record> next_record(inc_reader& records) {
    while (const auto code = records.peek_code()) {
        if (*code != INC_ROTARY && *code != INC_HOME) return records.next();
        records.next_bytes();
    }
    return std::nullopt;
}

// Reads no further than the first tool change and leaves the input there, so the caller must seek
// back before it converts. Without a tool change the number is 0.
int first_program_number(input_file& input) {
    inc_reader records(input);
    while (const auto record = next_record(records)) {
        if (record->code == INC_TOOL_CHANGE) return record->as<inc_tool_change>().program_number;
    }
    return 0;
}

class record_converter {
public:
    record_converter(apt_writer& apt, tool_statements& tools, const clwrite_options& options)
        : apt_(apt), tools_(tools), options_(options) {}

    void convert(const inc_record& record) {
        // A payload that is a bare point is a move. This test comes before the codes, so while a
        // thread is in force such a move becomes part of a THREAD whatever its code, a rapid one
        // too.
        if (const auto* point = std::get_if<vec3f>(&record.payload)) {
            return thread_ ? write_thread_move(*point) : write_move(record.code, *point);
        }
        switch (record.code) {
            case INC_ARC_CW:
            case INC_ARC_CCW: return write_arc(record.as<inc_arc>(), record.code == INC_ARC_CW);
            case INC_RAPID5: return write_goto(record.as<inc_point5>(), motion::rapid);
            case INC_LINE5: return write_goto(record.as<inc_point5>(), motion::feed);
            case INC_PLUNGE5: return write_goto(record.as<inc_point5>(), motion::plunge);
            case INC_DRILL_CYCLE:
                // Nothing is written yet, because the level of the CYCLE statement comes from a
                // hole. Clearing the level makes the next hole write a new CYCLE even if its
                // bottom is where the last one was.
                cycle_ = record.as<inc_drill_cycle>();
                return cycle_level_.reset();
            case INC_HOLE: return write_hole(record.as<inc_hole>());
            case INC_HOLE5: return write_hole(record.as<inc_hole5>());
            // Without a thread point the next move is taken as a start, so a new thread is not
            // joined to the end of the one before.
            case INC_THREAD: thread_ = record.as<inc_thread>(); return thread_point_.reset();
            case INC_END_OF_ROW: return thread_.reset();
            case INC_CYCLE_OFF:
                if (cycle_level_) apt_.line("CYCLE/OFF");
                return thread_.reset();
            case INC_TOOL_CHANGE: return tools_.write_tool_change(record.as<inc_tool_change>());
            case INC_CUTTER: return tools_.write_cutter(record.as<inc_cutter>());
            case INC_LATHE_CUTTER: return tools_.write_cutter(record.as<inc_lathe_cutter>());
            case INC_MULTI_ON: return set_multax(true);
            case INC_MULTI_OFF: return set_multax(false);
            case INC_FEED_RATE: feed_rate_ = record.as<float>(); return;
            case INC_PLUNGE_RATE: plunge_rate_ = record.as<float>(); return;
            case INC_CVIEW: return write_mcs(record.as<affine_matrix>());
            case INC_COMMENT:
                return apt_.line("PPRINT/", on_one_line(up_to_nul(record.as<std::string>())));
            case INC_INLINE: return apt_.line(up_to_nul(record.as<std::string>()));
            default: return;
        }
    }

private:
    // The CUTCOM statement goes ahead of the GOTO that it applies to. The three compensation codes
    // move at the feed rate, since only rapid and plunge moves have codes of their own here.
    void write_move(inc_code code, const vec3f& point) {
        if (code == INC_COMP_CANCEL) {
            apt_.line("CUTCOM/OFF");
            // Where the text has the tool already, the statement alone says it all: a GOTO would
            // be a move more.
            const auto at = converted(point, apply_as::point);
            // Compared as text would give them, since points that differ only past the fifth
            // decimal make the same GOTO. Before the first GOTO or THREAD there is no position,
            // and the GOTO is written.
            if (position_ && as_written(*position_) == as_written(at)) return;
        }
        if (code == INC_COMP_LEFT) apt_.line("CUTCOM/LEFT,", tools_.current().dia_offset);
        if (code == INC_COMP_RIGHT) apt_.line("CUTCOM/RIGHT,", tools_.current().dia_offset);
        const motion feed = code == INC_PLUNGE ? motion::plunge : motion::feed;
        write_goto(point, code == INC_RAPID ? motion::rapid : feed);
    }

    // The sense of a CIRCLE is counter-clockwise about its axis.
    void write_arc(const inc_arc& arc, bool clockwise) {
        // The closing GOTO asks for the same MULTAX state and the same rate, so with both settled
        // here no other statement can come between CIRCLE and its end point.
        set_multax(options_.five_axis);
        write_motion_word(motion::feed);
        // Clockwise about an axis is counter-clockwise about its opposite: a clockwise arc about
        // 0,0,1 is written with 0,0,-1.
        const vec3f normal = clockwise ? vec3f_scale(arc.normal, -1) : arc.normal;
        apt_.line("CIRCLE/", converted(arc.centre, apply_as::point), ",",
                  converted(normal, apply_as::direction), ",", arc.radius);
        write_goto(arc.end, motion::feed);
    }

    void write_hole(const inc_hole& hole) {
        // The cycle has to be open before the GOTO, which gives the top of the hole and is what
        // makes the cycle run there.
        open_cycle(converted_bottom(hole.position, hole.bottom_z));
        write_goto(hole.position, motion::none);
    }

    void write_hole(const inc_hole5& hole) {
        open_cycle(converted_bottom(hole.position, hole.bottom_z));
        write_goto(inc_point5{hole.position, hole.axis}, motion::none);
    }

    // As far below the hole's top as the toolpath has it, wherever the top goes.
    float converted_bottom(const vec3f& top, float bottom_z) const {
        if (!converts()) return bottom_z;
        // For a top at z 1 and a bottom at z -0.5 the depth is 1.5, so a top that lands at z 10
        // gives the level 8.5. Only the top is converted; the depth is kept.
        const double depth = double{top.z} - bottom_z;
        return static_cast<float>(converted(top, apply_as::point).z - depth);
    }

    // The level belongs to the CYCLE statement, so each new one needs another.
    void open_cycle(float level) {
        set_multax(options_.five_axis);
        // Holes with the same bottom share one CYCLE. An empty level equals no number, so the
        // first hole after a drill cycle record gets past this line and writes its CYCLE.
        if (cycle_level_ == level) return;
        if (cycle_level_) apt_.line("CYCLE/OFF");
        cycle_level_ = level;
        write_cycle(cycle_, level);
    }

    void write_cycle(const inc_drill_cycle& cycle, float level) {
        const std::string_view word = cycle_word(cycle.cycle);
        // Its holes would become plain moves to their tops.
        if (word.empty()) {
            apt_.refuse("a drill cycle of the unknown kind " +
                        std::to_string(static_cast<int>(cycle.cycle)));
        }
        // Custom cycles have only a word and a level. The comparison relies on the custom kinds
        // coming after all the others in the enumeration.
        if (cycle.cycle >= drill_cycle_kind::custom1) {
            return apt_.line("CYCLE/", word, ",FEDTO,", level);
        }

        // The rate is the cycle's own, not plunge_rate_, and it leaves written_rate_ alone. The
        // statement grows in pieces, as the dwell and the peck increment are there only for some
        // cycles, and line() ends it.
        apt_.add("CYCLE/", word, ",FEDTO,", level, ",", rate_word(),
                 decimals{cycle.plunge_rate, rate_decimals});
        if (cycle.dwell > 0) apt_.add(",DWELL,", decimals{cycle.dwell, dwell_decimals});
        if (cycle.cycle == drill_cycle_kind::peck) apt_.add(",INCR,", cycle.peck_increment);
        // converted_level() is given the conversion as a function, so that the retract level can
        // follow the points when -w is in force.
        const auto convert = [this](const vec3f& v, apply_as as) { return converted(v, as); };
        apt_.line(",RAPTO,", cycle.plunge_clearance, ",RTRCTO,",
                  converted_level(cycle.between_holes, convert));
    }

    // The first move of a thread cycle only gives the start.
    void write_thread_move(const vec3f& to) {
        // Each point ends one thread and starts the next: moves to A, B and C give a THREAD from A
        // to B and one from B to C. The points are kept as recorded and converted when written.
        const auto from = std::exchange(thread_point_, to);
        if (!from) return;
        const inc_thread& thread = *thread_;
        // Kept up to date here as in write_goto(), so that a later CUTCOM/OFF compares with where
        // the text really has the tool.
        position_ = converted(to, apply_as::point);
        apt_.add("THREAD/ AUTO,", converted(*from, apply_as::point), ",TO,", *position_, ",",
                 continued);
        // A pitch of 0.05 gives TPI 20, and a first pass of 0.01 in a depth of 0.04 gives AT 0.25.
        // A zero pitch or depth gives 0 rather than an infinite number, which would end the
        // program.
        apt_.add("TPI,", quotient(1, thread.pitch), ",AT,",
                 quotient(thread.first_pass_depth, thread.thread_depth), ",STEP,",
                 thread.min_cut_depth, ",TYPE,0,", thread.thread_depth, ",",
                 decimals{double{right_angle} - thread.angle, length_decimals}, ",", continued);
        // The cast gives the count of passes five decimals, where an int would have none. The
        // extra line end leaves an empty line after the statement.
        apt_.line("LAST,", static_cast<float>(thread.spring_passes), "\n");
    }

    // A point of the text lies at p x R + T of the MCS before it. With -w the points are taken
    // into the world, and so the MCS that the text names is the world's.
    void write_mcs(const affine_matrix& view) {
        // This must come before the return below: with -w the MCS is the identity for each view,
        // so it is written once, while the conversion of the points still has to follow every new
        // view.
        if (options_.world) out_of_view_ = affine_invert_rigid(view);
        const affine_matrix mcs = options_.world ? affine_identity() : view;
        // A matrix with no rotation part stands for an MCS not yet written. No real view has one,
        // so the first view is written even when it is the identity.
        if (pack(mcs) == pack(mcs_.value_or(affine_matrix{.r = {}}))) return;
        mcs_ = mcs;
        std::string_view lead = "MCS/";
        // The three rows of the rotation and then the translation, on four lines of one statement.
        // The exchange gives "MCS/" for the first row and a continuation for the others.
        for (const vec3& row : {mcs.r[0], mcs.r[1], mcs.r[2], mcs.t}) {
            apt_.add(std::exchange(lead, ", $\n"), decimals{row.x, matrix_decimals}, ",",
                     decimals{row.y, matrix_decimals}, ",", decimals{row.z, matrix_decimals});
        }
        apt_.line();
    }

    void write_goto(const vec3f& point, motion kind) {
        // A point without an axis gets the z axis of its own view, which is then converted as any
        // other axis is.
        if (options_.five_axis) return write_goto(inc_point5{point, {0, 0, 1}}, kind);
        set_multax(false);
        write_motion_word(kind);
        position_ = converted(point, apply_as::point);
        apt_.line("GOTO/", *position_);
    }

    void write_goto(const inc_point5& to, motion kind) {
        set_multax(true);
        write_motion_word(kind);
        position_ = converted(to.point, apply_as::point);
        apt_.line("GOTO/", *position_, ",", converted(to.axis, apply_as::direction));
    }

    void write_motion_word(motion kind) {
        if (kind == motion::none) return;
        if (kind == motion::rapid) return apt_.line("RAPID");
        const float rate = kind == motion::plunge ? plunge_rate_ : feed_rate_;
        // Feed and plunge share the rate that was last written: moves at 10, 10, 5 and 10 give
        // FEDRAT for the first, third and fourth. RAPID does not touch it, so a feed move after a
        // rapid one at the old rate writes nothing.
        if (std::exchange(written_rate_, rate) == rate) return;
        apt_.line("FEDRAT/", rate_word(), decimals{rate, rate_decimals});
    }

    void set_multax(bool on) {
        // An empty state differs from both on and off, so the first call writes its statement
        // whichever it is.
        if (std::exchange(multax_, on) != on) apt_.line(on ? "MULTAX/ON" : "MULTAX/OFF");
    }

    std::string_view rate_word() const { return tools_.current().metric() ? "MMPM," : "IPM,"; }

    bool converts() const { return out_of_view_.has_value(); }
    vec3f converted(const vec3f& v, apply_as as) const {
        return converts() ? affine_unapply_f(v, *out_of_view_, as) : v;
    }

    apt_writer& apt_;
    tool_statements& tools_;
    clwrite_options options_;

    float feed_rate_ = 2;
    float plunge_rate_ = 1;
    // Differs from the two starting rates above, so that the first feed or plunge move writes its
    // FEDRAT.
    float written_rate_ = -1;
    std::optional<bool> multax_;
    std::optional<affine_matrix> mcs_;          // as written
    std::optional<affine_matrix> out_of_view_;  // with -w: the inverse of the view in force
    inc_drill_cycle cycle_;
    std::optional<float> cycle_level_;
    std::optional<inc_thread> thread_;
    std::optional<vec3f> thread_point_;
    std::optional<vec3f> position_;  // of the last GOTO or THREAD, as written
};

}  // namespace

bool write_apt_program(input_file& input, output_file& output, const clwrite_options& options,
                       configuration& config, console& con) {
    // PARTNO comes first but names the program of the first tool change, so the records are read
    // twice. Each reading checks the header, and says what is wrong with it.
    apt_writer apt(output);
    check_inc_header(input, con);
    apt.line("PARTNO/", first_program_number(input));

    input.seek(0);
    // A bad header does not stop the conversion. The text is written as far as the records can be
    // read, and the failure is reported at the end.
    const bool good_header = check_inc_header(input, con).has_value();
    tool_statements tools(apt, config, con);
    record_converter converter(apt, tools, options);
    inc_reader records(input);
    while (const auto record = next_record(records)) converter.convert(*record);
    apt.line("END");
    apt.line("FINI");
    // check_complete() stands first so that its message comes out even when the header was bad.
    return records.check_complete(con) && good_header;
}

}  // namespace quintor
